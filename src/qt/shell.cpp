#include "shell.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QStyleFactory>

namespace vedalin::qt {

void prepareApplication(QApplication& app) {
    app.setApplicationName(QStringLiteral("vedalin"));
    app.setApplicationDisplayName(QStringLiteral("Ведалин"));
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    const QString times = QStringLiteral("Times New Roman");
    if (!QFontDatabase::families().contains(times)) {
        // Liberation Serif has the metrics of Times New Roman and Cyrillic.
        QFont::insertSubstitution(times, QStringLiteral("Liberation Serif"));
    }
}

} // namespace vedalin::qt
