// The command line every teacher's tool shares: Bulgarian help on standard
// output and status 0 for --help and --version, status 2 and the way to the
// help on standard error for a wrong command.
#include "base/version.h"
#include "tool_run.h"

#include <gtest/gtest.h>

using namespace vedalin::testing;
using namespace Qt::Literals::StringLiterals;

namespace {

// The name is not only a label: the expected help, version and error texts are built from it, so
// it must be spelled as the tool prints itself. The paths are compiled in as macros by the build.
const struct {
    QString name;
    QString path;
    QStringList wrong; // a command the tool does not take
} tools[] = {
    {u"vedalin-cfg"_s, QStringLiteral(VEDALIN_CFG_TOOL), {u"print"_s, u"X.CFG"_s}},
    {u"vedalin-content"_s, QStringLiteral(VEDALIN_CONTENT_TOOL), {u"a.toml"_s, u"b"_s, u"c"_s}},
    {u"vedalin-import"_s, QStringLiteral(VEDALIN_IMPORT_TOOL), {u"a.gift"_s}},
    {u"vedalin-pack"_s, QStringLiteral(VEDALIN_PACK_TOOL), {u"ПАПКА"_s}},
    {u"vedalin-results"_s, QStringLiteral(VEDALIN_RESULTS_TOOL), {u"erase"_s}},
};

} // namespace

// The checks are EXPECTs that carry the tool's name, so one tool that differs does not hide the
// rest of the table.
TEST(ToolCommandLine, EveryToolAnswersAlike) {
    for (const auto& tool : tools) {
        const std::string name = tool.name.toStdString();
        const ToolResult help = runTool(tool.path, {u"--help"_s});
        EXPECT_EQ(help.code, 0) << name;
        EXPECT_TRUE(help.out.startsWith(u"Употреба: "_s + tool.name + u' ')) << name;
        EXPECT_TRUE(help.out.contains(u"--version"_s)) << name;
        EXPECT_EQ(help.err, QString()) << name;

        const ToolResult version = runTool(tool.path, {u"--version"_s});
        EXPECT_EQ(version.code, 0) << name;
        // Compared whole, with its line break, so an extra word or line on standard output fails
        // here.
        EXPECT_EQ(version.out, u"%1 (Ведалин) %2\n"_s.arg(tool.name, vedalin::programVersion))
            << name;

        const ToolResult unknown = runTool(tool.path, {u"--колко"_s});
        EXPECT_EQ(unknown.code, 2) << name;
        // Both %1 marks are filled by the one arg() call.
        EXPECT_EQ(unknown.err, u"%1: непозната опция „колко“\nВижте %1 --help\n"_s.arg(tool.name))
            << name;
        EXPECT_EQ(unknown.out, QString()) << name;

        // With no arguments the usage goes to standard error and the status is 2, unlike --help.
        const ToolResult nothing = runTool(tool.path, {});
        EXPECT_EQ(nothing.code, 2) << name;
        EXPECT_TRUE(nothing.err.startsWith(u"Употреба: "_s + tool.name)) << name;

        const ToolResult wrong = runTool(tool.path, tool.wrong);
        EXPECT_EQ(wrong.code, 2) << name << ": " << wrong.err.toStdString();
        // Only the ending is compared, since what comes before it depends on the command that was
        // wrong.
        EXPECT_TRUE(wrong.err.endsWith(u"Вижте %1 --help\n"_s.arg(tool.name)))
            << name << ": " << wrong.err.toStdString();
    }
}
