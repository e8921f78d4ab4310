// vedalin-cfg write SOURCE.toml OUT.CFG   builds a configuration file
// vedalin-cfg dump FILE.CFG              prints its readable form
#include "config_source.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (args.size() == 4 && args[1] == QStringLiteral("write")) {
        const vedalin::ConfigSourceResult result = vedalin::readConfigSource(args[2]);
        if (!result.source) {
            for (const QString& line : result.errors) {
                err << line << '\n';
            }
            return 1;
        }
        QSaveFile file(args[3]);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(vedalin::writeConfigFile(*result.source)) < 0 || !file.commit()) {
            err << args[3] << ": " << file.errorString() << '\n';
            return 1;
        }
        return 0;
    }
    if (args.size() == 3 && args[1] == QStringLiteral("dump")) {
        QFile file(args[2]);
        if (!file.open(QIODevice::ReadOnly)) {
            err << args[2] << ": " << file.errorString() << '\n';
            return 1;
        }
        out << vedalin::dumpConfigFile(file.readAll());
        return 0;
    }
    err << "usage: vedalin-cfg write SOURCE.toml OUT.CFG\n"
           "       vedalin-cfg dump FILE.CFG\n";
    return 2;
}
