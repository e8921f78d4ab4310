// vedalin-content SOURCE.toml [OUT.bin]
// Checks a test's readable content; with OUT.bin also writes the compiled form
// that the program embeds. Exit status 1 and one line per fault otherwise.
#include "content_toml.h"

#include <QCoreApplication>
#include <QSaveFile>
#include <QTextStream>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    if (args.size() < 2 || args.size() > 3) {
        err << "usage: vedalin-content SOURCE.toml [OUT.bin]\n";
        return 2;
    }
    const vedalin::ContentTomlResult result = vedalin::readContentToml(args[1]);
    if (!result.content) {
        for (const QString& line : result.errors) {
            err << line << '\n';
        }
        return 1;
    }
    if (args.size() == 3) {
        QSaveFile out(args[2]);
        if (!out.open(QIODevice::WriteOnly) || out.write(result.content->serialize()) < 0 ||
            !out.commit()) {
            err << args[2] << ": " << out.errorString() << '\n';
            return 1;
        }
    }
    return 0;
}
