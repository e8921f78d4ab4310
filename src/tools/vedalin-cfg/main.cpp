// vedalin-cfg write [ЗА КОЯ ПРОГРАМА] SOURCE.toml OUT.CFG: a configuration
// file from its readable form; vedalin-cfg dump [ЗА КОЯ ПРОГРАМА] FILE.CFG:
// the readable form of one. Run with --help.
#include "config_commands.h"
#include "tool_command_line.h"

#include <QCoreApplication>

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
    ConfigFor target{other_build ? ConfigTarget::Kind::OtherBuild : ConfigTarget::Kind::BuiltIn,
                     QString()};
    if (for_program) {
        target = {ConfigTarget::Kind::Program, parser.value(u"program"_s)};
    } else if (for_folder) {
        target = {ConfigTarget::Kind::Folder, parser.value(u"content"_s)};
    }
    if (command == u"write") {
        return printOutcome(writeConfig({target, args[0], args[1]}));
    }
    const DumpedConfig dumped = dumpConfig({target, args[0]});
    out() << dumped.text;
    return printOutcome(dumped);
}
