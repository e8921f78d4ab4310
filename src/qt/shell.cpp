#include "shell.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QStyleFactory>
#include <QTranslator>

namespace vedalin::qt {

bool prepareApplication(QApplication& app) {
    // No display name: Qt would add it to every window title, and the
    // window's caption is exactly the test's.
    app.setApplicationName(QStringLiteral("vedalin"));
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    const QString times = QStringLiteral("Times New Roman");
    if (!QFontDatabase::families().contains(times)) {
        // Liberation Serif has the metrics of Times New Roman and Cyrillic.
        QFont::insertSubstitution(times, QStringLiteral("Liberation Serif"));
    }
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_bg"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    app.installTranslator(translator);
    return true;
}

} // namespace vedalin::qt
