// vedalin-pack FOLDER -o PROGRAM: a copy of the program that gives the test
// of a test folder instead of the built-in one. vedalin-pack --check FOLDER
// only checks the test. Run with --help.
#include "config/scramblers.h"
#include "content/header.h"
#include "test_packing.h"
#include "tool_command_line.h"
#include "widgets/shell.h"

#include <QApplication>

using namespace vedalin;
using namespace vedalin::tool;
using namespace Qt::Literals::StringLiterals;

namespace {

const QString toolName = u"vedalin-pack"_s;

const QString help = uR"(Употреба: vedalin-pack ПАПКА -o ПРОГРАМА [--program-from ПРОГРАМА]
          vedalin-pack --check ПАПКА

Прави програма, която дава теста от ПАПКА вместо вградения: копие на
програмата vedalin с теста в края си. ПАПКА е папка с тест, каквато прави
vedalin-import: КОД.toml със съдържанието на теста и картинките му. Тестът
първо се проверява; при грешка нищо не се записва.

Новата програма търси конфигурационния си файл КОД.CFG в папката на теста и
пише там файловете с резултати, както програмата с вградения тест.
Конфигурацията за нея се пише с
  vedalin-cfg write --program ПРОГРАМА КОД.cfg.toml КОД.CFG

Опции:
  -o, --output ПРОГРАМА    новата програма; ако съществува, се заменя
  --program-from ПРОГРАМА  програмата, от която се прави копието (по
                           подразбиране vedalin в папката на vedalin-pack)
  --check                  само проверява теста и назовава всеки проблем с
                           въпроса и полето му
  -h, --help               тази помощ
  --version                версията на програмата

Грешки (при тях не се пакетира): всичко, което и компилаторът на
съдържанието не приема (липсващо поле, ключ, тежест или отметка, които не са
числа, липсваща картинка, картинка, която не е GIF, PNG или JPEG); ключ извън
отговорите; брой въпроси или отговори в [header], който не отговаря на
въпросите във файла; списък с отметки за картинки с друга дължина; тестов
код със знаци, които Windows-1251 няма, запетая, табулация, „/“ или интервал в
края, или по-дълъг от %1 знака; картинка, по-голяма, отколкото плъзгачите на
полето за картинки стигат.
Предупреждения (пакетира се): текст на въпрос или отговор, който не се събира
в полето си на екран %2 × %3 и трябва да се превърта; картинка, по-голяма
от частта на полето за картинки, която там я показва цяла (%4 × %5 точки);
картинка, чиято отметка не е 1 и няма да се покаже; формула на TeX
(\( … \), \[ … \], $$ … $$, $ … $), която ученикът ще види така, както е
написана; два еднакви отговора на един въпрос.

Изходен код: 0 готово; 1 грешка, нищо не е записано; 2 грешна команда;
3 готово, но има предупреждения.
)"_s;

int wrongUse(const QString& text) {
    return tool::wrongUse(toolName, text);
}

QStringList commandLine(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    return arguments;
}

} // namespace

int main(int argc, char* argv[]) {
    QCommandLineParser parser;
    parser.addOption({u"check"_s, QString()});
    parser.addOption({{u"o"_s, u"output"_s}, QString(), u"value"_s});
    parser.addOption({u"program-from"_s, QString(), u"value"_s});
    const PictureRoom room = labPictureRoom(labScreenLayout(maxOptions));
    const QString help_text = help.arg(scrambler::maxFieldLength)
                                  .arg(labScreenWidth)
                                  .arg(labScreenHeight)
                                  .arg(room.width)
                                  .arg(room.height);
    if (const std::optional<int> answered =
            answerCommandLine(parser, commandLine(argc, argv), toolName, help_text)) {
        return *answered;
    }
    const QStringList args = parser.positionalArguments();
    if (args.size() > 1) {
        return wrongUse(u"излишен аргумент „%1“"_s.arg(args[1]));
    }
    const bool check_only = parser.isSet(u"check"_s);
    const QString output = parser.value(u"output"_s);
    if (check_only && (parser.isSet(u"output"_s) || parser.isSet(u"program-from"_s))) {
        return wrongUse(u"--check само проверява: без -o и --program-from"_s);
    }
    if (!check_only && output.isEmpty()) {
        return wrongUse(u"посочете новата програма с -o ПРОГРАМА"_s);
    }

    // The question box is measured with the window's own widget, off any
    // screen: the same result with a display or without.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qt::prepareApplication(app);
    PackOptions pack;
    pack.folder = args.first();
    pack.output = output;
    if (parser.isSet(u"program-from"_s)) {
        pack.program_from = parser.value(u"program-from"_s);
    }
    pack.check_only = check_only;
    return printOutcome(packTest(pack));
}
