// vedalin-content SOURCE.toml [OUT.bin]: checks a test's readable content;
// with OUT.bin also writes the compiled form that the program embeds. Run
// with --help.
#include "content_compiler.h"
#include "tool_command_line.h"

#include <QCoreApplication>

using namespace vedalin;
using namespace vedalin::tool;
using namespace Qt::Literals::StringLiterals;

namespace {

const QString toolName = u"vedalin-content"_s;

const QString help = uR"(Употреба: vedalin-content ИЗТОЧНИК.toml [ИЗХОД.bin]

Проверява съдържанието на тест в четимия му вид (файлът .toml на папка с тест и
картинките, които той назовава) и назовава всяка грешка с файла, въпроса и
полето ѝ. С ИЗХОД.bin записва и компилирания вид, който програмата носи в себе
си. Компилацията на програмата го пуска за вградения тест.

Опции:
  -h, --help  тази помощ
  --version   версията на програмата

Изходен код: 0 готово; 1 съдържанието има грешки или изходът не може да бъде
записан; 2 грешна команда.
)"_s;

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    if (const std::optional<int> answered =
            answerCommandLine(parser, app.arguments(), toolName, help)) {
        return *answered;
    }
    const QStringList args = parser.positionalArguments();
    if (args.size() > 2) {
        return wrongUse(toolName, u"излишен аргумент „%1“"_s.arg(args[2]));
    }
    return printOutcome(compileContent({args[0], args.size() == 2 ? args[1] : QString()}));
}
