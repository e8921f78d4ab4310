// vedalin-cfg write [--program PROGRAM | --content FOLDER | --other-build] SOURCE.toml OUT.CFG
//                                                    builds a configuration file
// vedalin-cfg dump FILE.CFG                           prints its readable form
#include "config_toml.h"
#include "content/built_in_content.h"
#include "content/header.h"
#include "content/program_pack.h"
#include "content_toml.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>

namespace {

int usage(QTextStream& err) {
    err << "usage: vedalin-cfg write [--program PROGRAM | --content FOLDER | --other-build]\n"
           "                         SOURCE.toml OUT.CFG\n"
           "       vedalin-cfg dump FILE.CFG\n"
           "--program PROGRAM: the file is for the test packed into PROGRAM (vedalin-pack)\n"
           "--content FOLDER: the file is for the test of the test folder FOLDER\n"
           "--other-build: the file is for a build of the program with another test's content\n";
    return 2;
}

// The test a configuration must be made for.
vedalin::ConfigTarget targetOf(const vedalin::TestContent& content) {
    vedalin::ConfigTarget target;
    target.test_code = vedalin::headerItem(content, vedalin::HeaderCode).toUpper();
    target.question_count =
        vedalin::clampedQuestionCount(vedalin::headerItem(content, vedalin::HeaderQuestions));
    return target;
}

// The test this build carries.
vedalin::ConfigTarget builtInTarget(bool other_build) {
    vedalin::ConfigTarget target;
    if (const std::optional<vedalin::TestContent> content = vedalin::builtInContent()) {
        target = targetOf(*content);
    }
    target.other_build = other_build;
    return target;
}

// The test packed into a program by vedalin-pack.
std::optional<vedalin::ConfigTarget> programTarget(const QString& program, QTextStream& err) {
    using State = vedalin::PackReading::State;
    const vedalin::PackReading pack = vedalin::readProgramPack(program);
    if (pack.state == State::Packed) {
        return targetOf(*pack.content);
    }
    if (pack.state == State::Absent) {
        err << program
            << ": the program carries no packed test (it gives the test built into "
               "it); write without --program\n";
    } else {
        err << program
            << ": the program's packed test is damaged; pack it again with "
               "vedalin-pack\n";
    }
    return std::nullopt;
}

// The test of a test folder, as vedalin-pack packs it.
std::optional<vedalin::ConfigTarget> folderTarget(const QString& folder, QTextStream& err) {
    const vedalin::ContentTomlResult read = vedalin::readContentFolder(folder);
    if (!read.content) {
        for (const QString& line : read.errors) {
            err << line << '\n';
        }
        err << folder << ": the test has faults; see vedalin-pack --check " << folder << '\n';
        return std::nullopt;
    }
    return targetOf(*read.content);
}

// Takes "--name VALUE" out of the arguments: the value, an empty text when
// the option is not there, nullopt when its value is missing.
std::optional<QString> takeOption(QStringList& args, const QString& name) {
    const qsizetype at = args.indexOf(name);
    if (at < 0) {
        return QString();
    }
    if (at + 1 >= args.size() || args[at + 1].isEmpty()) {
        return std::nullopt;
    }
    const QString value = args[at + 1];
    args.remove(at, 2);
    return value;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    QTextStream out(stdout);
    QTextStream err(stderr);
    const bool other_build = args.removeAll(QStringLiteral("--other-build")) > 0;
    const std::optional<QString> program = takeOption(args, QStringLiteral("--program"));
    const std::optional<QString> folder = takeOption(args, QStringLiteral("--content"));
    if (!program || !folder ||
        int(other_build) + int(!program->isEmpty()) + int(!folder->isEmpty()) > 1) {
        return usage(err);
    }
    const bool for_other_test = other_build || !program->isEmpty() || !folder->isEmpty();
    if (args.size() == 4 && args[1] == QStringLiteral("write")) {
        std::optional<vedalin::ConfigTarget> target = builtInTarget(other_build);
        if (!program->isEmpty()) {
            target = programTarget(*program, err);
        } else if (!folder->isEmpty()) {
            target = folderTarget(*folder, err);
        }
        if (!target) {
            return 1;
        }
        const vedalin::ConfigTomlResult result = vedalin::readConfigToml(args[2], *target);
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
    if (args.size() == 3 && args[1] == QStringLiteral("dump") && !for_other_test) {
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
