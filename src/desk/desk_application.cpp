#include "desk_application.h"

#include "base/version.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace vedalin::desk {

bool prepareDeskApplication(QApplication& app) {
    app.setApplicationName(QStringLiteral("vedalin-desk"));
    app.setApplicationVersion(QString(programVersion));
    // The desktop entry's name, so that the window system finds its icon.
    app.setDesktopFileName(QStringLiteral("bg.vedalin.Desk"));
    app.setWindowIcon(QIcon(QStringLiteral(":/vedalin/desk/vedalin-desk.png")));
    // Dates and numbers as a Bulgarian teacher reads them.
    QLocale::setDefault(QLocale(QLocale::Bulgarian, QLocale::Bulgaria));
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_bg"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    app.installTranslator(translator);
    return true;
}

} // namespace vedalin::desk
