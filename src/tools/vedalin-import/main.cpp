// vedalin-import FILE -o FOLDER: a teacher's question bank (Moodle XML, GIFT,
// Aiken) made into a test folder that the content compiler and the packer
// read. Run with --help.
#include "bank_file.h"
#include "bank_import.h"
#include "content/header.h"
#include "tool_command_line.h"

#include <QCoreApplication>

using namespace vedalin;
using namespace vedalin::tool;
using namespace Qt::Literals::StringLiterals;

namespace {

const QString toolName = u"vedalin-import"_s;

const QString help = uR"(Употреба: vedalin-import ФАЙЛ -o ПАПКА [ОПЦИИ]

Прави от банка с въпроси папка с тест за Ведалин: ПАПКА/КОД.toml със
съдържанието на теста, картинките в ПАПКА/pictures и ПАПКА/КОД.cfg.toml с
настройки за начало (от тях vedalin-cfg write прави конфигурационния файл).
Тя се проверява и превръща в програма с vedalin-pack.

Файлът може да е във формат:
  Moodle XML   въпроси с избор на един верен отговор и въпроси „вярно/невярно“,
               с обратната връзка (към обяснението), подсказките (помощен
               материал) и вградените картинки;
  GIFT         ::заглавие:: текст { =верен ~грешен #обратна връзка };
  Aiken        въпрос, отговори „A. …“ или „A) …“, ред „ANSWER: B“.
HTML става обикновен текст: абзаците са на отделни редове, картинката е
картинката на въпроса. Въпрос, който програмата не може да зададе (няколко
верни отговора, съответствие, кратък отговор, повече от 6 отговора, втора
картинка, друг брой отговори от този на теста), се пропуска с ред, който
казва защо. Един тест има от 5 до 69 въпроса.

Опции:
  -o, --output ПАПКА  новата папка на теста; ако съществува, трябва да е празна
  --format ФОРМАТ     moodle, gift или aiken; без нея форматът се разпознава по
                      съдържанието и разширението на файла
  --code КОД          тестовият код: име на конфигурационния файл и на файловете
                      с резултати: букви, цифри, „-“ и „_“ (по подразбиране
                      от името на файла)
  --title ТЕКСТ       заглавието на теста (по подразбиране категорията във
                      файла или името му)
  --subject ТЕКСТ     надписът на прозореца по време на теста (по подразбиране
                      заглавието)
  --author ТЕКСТ      редът в менюто „Автори“, например "Автор: Мария Иванова"
  --options БРОЙ      отговорите на всеки въпрос, от 2 до 6 (по подразбиране
                      броят, който имат най-много въпроси)
  --questions БРОЙ    най-много толкова въпроса, от 5 до 69 (по подразбиране
                      всички, които се събират)
  -h, --help          тази помощ
  --version           версията на програмата

Предупреждава за въпрос, който ученикът ще види другояче, отколкото е в
банката: формула на TeX (\( … \), \[ … \], $$ … $$, $ … $), която ще се
вижда така, както е написана, и два еднакви отговора.

Изходен код: 0 готово; 1 грешка, нищо не е записано; 2 грешна команда;
3 папката е записана, но някои въпроси са пропуснати или има предупреждения.
)"_s;

int wrongUse(const QString& text) {
    return tool::wrongUse(toolName, text);
}

// A count option within its range, or nullopt after saying what is wrong.
std::optional<int> countOption(const QCommandLineParser& parser, const QString& name, int least,
                               int most) {
    if (!parser.isSet(name)) {
        return 0;
    }
    bool ok = false;
    const int value = parser.value(name).toInt(&ok);
    if (!ok || value < least || value > most) {
        wrongUse(u"--%1 трябва да е число от %2 до %3"_s.arg(name).arg(least).arg(most));
        return std::nullopt;
    }
    return value;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({{u"o"_s, u"output"_s}, QString(), u"value"_s});
    for (const QString& name : {u"format"_s, u"code"_s, u"title"_s, u"subject"_s, u"author"_s,
                                u"options"_s, u"questions"_s}) {
        parser.addOption({name, QString(), u"value"_s});
    }
    if (const std::optional<int> answered =
            answerCommandLine(parser, app.arguments(), toolName, help)) {
        return *answered;
    }
    const QStringList args = parser.positionalArguments();
    if (args.size() > 1) {
        return wrongUse(u"излишен аргумент „%1“"_s.arg(args[1]));
    }
    if (!parser.isSet(u"output"_s) || parser.value(u"output"_s).isEmpty()) {
        return wrongUse(u"посочете новата папка на теста с -o ПАПКА"_s);
    }
    ImportOptions import{args.first(), parser.value(u"output"_s), std::nullopt, {}};
    if (parser.isSet(u"format"_s)) {
        import.format = formatByName(parser.value(u"format"_s));
        if (!import.format) {
            return wrongUse(
                u"непознат формат „%1“: moodle, gift или aiken"_s.arg(parser.value(u"format"_s)));
        }
    }
    const std::optional<int> options = countOption(parser, u"options"_s, minOptions, maxOptions);
    const std::optional<int> questions =
        countOption(parser, u"questions"_s, minQuestions, maxQuestions - 1);
    if (!options || !questions) {
        return WrongUse;
    }
    import.choices.options = *options;
    import.choices.questions = *questions;
    import.choices.code = parser.value(u"code"_s);
    import.choices.title = parser.value(u"title"_s);
    import.choices.subject = parser.value(u"subject"_s);
    import.choices.author = parser.value(u"author"_s);
    return printOutcome(importBank(import));
}
