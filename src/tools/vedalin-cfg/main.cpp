// vedalin-cfg write [ЗА КОЯ ПРОГРАМА] SOURCE.toml OUT.CFG: a configuration
// file from its readable form; vedalin-cfg dump [ЗА КОЯ ПРОГРАМА] FILE.CFG:
// the readable form of one. Run with --help.
#include "config_toml.h"
#include "content/built_in_content.h"
#include "content/header.h"
#include "content/program_pack.h"
#include "content_toml.h"
#include "tool_command_line.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

using namespace vedalin;
using namespace vedalin::tool;
using namespace Qt::Literals::StringLiterals;

namespace {

const QString toolName = u"vedalin-cfg"_s;

const QString help =
    uR"(Употреба: vedalin-cfg write [--program ПРОГРАМА | --content ПАПКА | --other-build]
                         ИЗТОЧНИК.cfg.toml ФАЙЛ.CFG
          vedalin-cfg dump [--program ПРОГРАМА | --content ПАПКА | --other-build] ФАЙЛ.CFG

write прави конфигурационния файл ФАЙЛ.CFG от четимия му вид ИЗТОЧНИК.cfg.toml.
Отказва, като назовава ключа, всичко, което програмата би прочела другояче или
би отказала: непозната настройка, стойност извън границите ѝ, ред от скалата,
който е твърде дълъг, има знак извън Windows-1251, запетая, точка и запетая или
управляващ знак (нов ред, табулация), повече от 13 реда на скалата, тестов код,
който не се побира или не е на теста на програмата, друга версия, темпо, което
програмата не може да брои. Предупреждава, когато границите на скалата не
растат от ред на ред.

dump показва кой да е конфигурационен файл в четимия вид, който write приема, с
ред за всяка настройка; казва, когато програмата би отказала файла, и защо.

За коя програма е файлът (по подразбиране програмата с вградения тест, с която
е компилиран този vedalin-cfg):
  --program ПРОГРАМА  програма, направена с vedalin-pack: тестът, който носи
  --content ПАПКА     тестът в папка, от която vedalin-pack прави програмата
  --other-build       програма, компилирана с друго съдържание: кой да е тестов код
  -h, --help          тази помощ
  --version           версията на програмата

Изходен код: 0 готово; 1 грешка (write не записва нищо; dump: програмата
отказва файла или той не може да бъде прочетен); 2 грешна команда.
)"_s;

int wrongUse(const QString& text) {
    return tool::wrongUse(toolName, text);
}

// The test a program gives: its code and question count.
ConfigTarget targetOf(const TestContent& content, ConfigTarget::Kind kind,
                      const QString& source = {}) {
    ConfigTarget target;
    target.kind = kind;
    target.source = source;
    target.test_code = headerItem(content, HeaderCode).toUpper();
    target.question_count = clampedQuestionCount(headerItem(content, HeaderQuestions));
    return target;
}

// The test this build carries.
ConfigTarget builtInTarget(ConfigTarget::Kind kind) {
    if (const std::optional<TestContent> content = builtInContent()) {
        return targetOf(*content, kind);
    }
    ConfigTarget target;
    target.kind = kind;
    return target;
}

// The test packed into a program by vedalin-pack.
std::optional<ConfigTarget> programTarget(const QString& program) {
    using State = PackReading::State;
    const PackReading pack = readProgramPack(program);
    if (pack.state == State::Packed) {
        return targetOf(*pack.content, ConfigTarget::Kind::Program, program);
    }
    if (pack.state == State::Absent) {
        err() << program
              << u": програмата не носи пакетиран тест (дава вградения си тест); пишете без "
                 u"--program"_s
              << "\n";
    } else {
        err() << program
              << u": пакетираният тест на програмата е повреден; пакетирайте го отново с "
                 u"vedalin-pack"_s
              << "\n";
    }
    return std::nullopt;
}

// The test of a test folder, as vedalin-pack packs it.
std::optional<ConfigTarget> folderTarget(const QString& folder) {
    const ContentTomlResult read = readContentFolder(folder);
    if (!read.content) {
        for (const QString& line : read.errors) {
            err() << line << "\n";
        }
        err() << folder << u": тестът има грешки; вижте vedalin-pack --check "_s << folder << "\n";
        return std::nullopt;
    }
    return targetOf(*read.content, ConfigTarget::Kind::Folder, folder);
}

int write(const ConfigTarget& target, const QString& source, const QString& out_path) {
    const ConfigTomlResult result = readConfigToml(source, target);
    for (const QString& line : result.warnings) {
        err() << u"внимание: "_s << line << "\n";
    }
    if (!result.source) {
        for (const QString& line : result.errors) {
            err() << line << "\n";
        }
        err() << toolName << u": нищо не е записано"_s << "\n";
        return Failed;
    }
    QSaveFile file(out_path);
    if (!file.open(QIODevice::WriteOnly) || file.write(writeConfigFile(*result.source)) < 0 ||
        !file.commit()) {
        err() << out_path << u": файлът не може да бъде записан ("_s << file.errorString() << ")\n";
        return Failed;
    }
    return Done;
}

int dump(const ConfigTarget& target, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        err() << path << u": файлът не може да бъде прочетен ("_s << file.errorString() << ")\n";
        return Failed;
    }
    const ConfigDump dumped = dumpConfigFile(file.readAll(), path, target);
    out() << dumped.text;
    for (const QString& line : dumped.notes) {
        err() << u"внимание: "_s << line << "\n";
    }
    for (const QString& line : dumped.refusals) {
        err() << line << "\n";
    }
    return dumped.refusals.isEmpty() ? Done : Failed;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({u"program"_s, QString(), u"value"_s});
    parser.addOption({u"content"_s, QString(), u"value"_s});
    parser.addOption({u"other-build"_s, QString()});
    if (const std::optional<int> answered =
            answerCommandLine(parser, app.arguments(), toolName, help)) {
        return *answered;
    }
    QStringList args = parser.positionalArguments();
    const QString command = args.takeFirst();
    const int file_count = command == u"write" ? 2 : command == u"dump" ? 1 : 0;
    if (file_count == 0) {
        return wrongUse(u"непозната команда „%1“: write или dump"_s.arg(command));
    }
    if (args.size() != file_count) {
        return wrongUse(file_count == 2 ? u"write иска два файла: ИЗТОЧНИК.cfg.toml ФАЙЛ.CFG"_s
                                        : u"dump иска един файл: ФАЙЛ.CFG"_s);
    }
    const bool for_program = parser.isSet(u"program"_s);
    const bool for_folder = parser.isSet(u"content"_s);
    const bool other_build = parser.isSet(u"other-build"_s);
    if (int(for_program) + int(for_folder) + int(other_build) > 1) {
        return wrongUse(u"--program, --content и --other-build не вървят заедно"_s);
    }
    if ((for_program && parser.value(u"program"_s).isEmpty()) ||
        (for_folder && parser.value(u"content"_s).isEmpty())) {
        return wrongUse(u"липсва стойност на опция"_s);
    }
    std::optional<ConfigTarget> target;
    if (for_program) {
        target = programTarget(parser.value(u"program"_s));
    } else if (for_folder) {
        target = folderTarget(parser.value(u"content"_s));
    } else {
        target = builtInTarget(other_build ? ConfigTarget::Kind::OtherBuild
                                           : ConfigTarget::Kind::BuiltIn);
    }
    if (!target) {
        return Failed;
    }
    return command == u"write" ? write(*target, args[0], args[1]) : dump(*target, args[0]);
}
