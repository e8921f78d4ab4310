// vedalin-cfg write [--other-build] SOURCE.toml OUT.CFG   builds a configuration file
// vedalin-cfg dump FILE.CFG                             prints its readable form
#include "config_toml.h"
#include "content/built_in_content.h"
#include "content/header.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>

namespace {

int usage(QTextStream& err) {
    err << "usage: vedalin-cfg write [--other-build] SOURCE.toml OUT.CFG\n"
           "       vedalin-cfg dump FILE.CFG\n"
           "--other-build: the file is for a build of the program with another test's content\n";
    return 2;
}

// The test this build carries: a configuration must be made for it.
vedalin::ConfigTarget builtInTarget(bool other_build) {
    vedalin::ConfigTarget target;
    target.other_build = other_build;
    if (const std::optional<vedalin::TestContent> content = vedalin::builtInContent()) {
        target.test_code = vedalin::headerItem(*content, vedalin::HeaderCode).toUpper();
        target.question_count =
            vedalin::clampedQuestionCount(vedalin::headerItem(*content, vedalin::HeaderQuestions));
    }
    return target;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    QTextStream out(stdout);
    QTextStream err(stderr);
    const bool other_build = args.removeAll(QStringLiteral("--other-build")) > 0;
    if (args.size() == 4 && args[1] == QStringLiteral("write")) {
        const vedalin::ConfigTomlResult result =
            vedalin::readConfigToml(args[2], builtInTarget(other_build));
        for (const QString& line : result.warnings) {
            err << "warning: " << line << '\n';
        }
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
    if (args.size() == 3 && args[1] == QStringLiteral("dump") && !other_build) {
        QFile file(args[2]);
        if (!file.open(QIODevice::ReadOnly)) {
            err << args[2] << ": " << file.errorString() << '\n';
            return 1;
        }
        out << vedalin::dumpConfigFile(file.readAll());
        return 0;
    }
    return usage(err);
}
