// vedalin-desk [--lab ПАПКА]: the teacher's window. Run with --help.
#include "desk_application.h"
#include "desk_context.h"
#include "desk_window.h"
#include "sections.h"

#include <QApplication>
#include <QCommandLineParser>

using namespace vedalin::desk;

// The context and the window live on this stack and are destroyed in reverse order, so the window
// and its sections go first and the context they were built from goes last.
int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    prepareDeskApplication(app);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("%1: настройките на теста, папката на лабораторията.").arg(deskTitle));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption lab(QStringLiteral("lab"),
                                 QStringLiteral("папката на лабораторията (по подразбиране %1)")
                                     .arg(DeskContext::defaultLabFolder()),
                                 QStringLiteral("ПАПКА"));
    parser.addOption(lab);
    // Parses the command line and ends the program itself on --help, --version or an unknown
    // option, so no context or window is made in those cases.
    parser.process(app);

    DeskContext context(parser.isSet(lab) ? parser.value(lab) : DeskContext::defaultLabFolder());
    DeskWindow window(makeSections(context));
    window.show();
    return app.exec();
}
