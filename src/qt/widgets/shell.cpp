#include "widgets/shell.h"

#include "widgets/menu_keys.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QHash>
#include <QLibraryInfo>
#include <QPointer>
#include <QStyle>
#include <QStyleFactory>
#include <QTranslator>
#include <QWidget>

namespace vedalin::qt {

namespace {

// The stand-ins chosen for fonts that are not installed, by font name.
QHash<QString, QString>& standIns() {
    static QHash<QString, QString> stand_ins;
    return stand_ins;
}

} // namespace

void prepareStandInFonts() {
    const QString times = QStringLiteral("Times New Roman");
    if (standIns().contains(times) || QFontDatabase::families().contains(times)) {
        return;
    }
    // Liberation Serif has the metrics of Times New Roman and Cyrillic.
    const QString liberation = QStringLiteral("Liberation Serif");
    // The widgets ask for it by its own name (installedFamily): a family
    // that is not found costs a search through the fallback fonts for
    // every size and style. The substitution serves fonts asked for by
    // name elsewhere.
    standIns().insert(times, liberation);
    QFont::insertSubstitution(times, liberation);
}

QStyle* windowStyle() {
    static QPointer<QStyle> style;
    if (style.isNull()) {
        style = QStyleFactory::create(QStringLiteral("Fusion"));
        style->setParent(qApp);
    }
    return style;
}

void useWindowStyle(QWidget* root) {
    QStyle* style = windowStyle();
    root->setStyle(style);
    for (QWidget* part : root->findChildren<QWidget*>()) {
        if (part->style() != style) {
            part->setStyle(style);
        }
    }
}

bool prepareApplication(QApplication& app) {
    // No display name: Qt would add it to every window title, and the
    // window's caption is exactly the test's.
    app.setApplicationName(QStringLiteral("vedalin"));
    // Fusion, which also marks the keys of the main window's menu bar.
    app.setStyle(styleMarkingMenuKeys(QStyleFactory::create(QStringLiteral("Fusion"))));
    prepareStandInFonts();
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_bg"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    app.installTranslator(translator);
    return true;
}

QString installedFamily(const QString& family) {
    return standIns().value(family, family);
}

} // namespace vedalin::qt
