// The packer as a window calls it: each problem points at its question and
// key, the boxes can be measured by the caller, a stop leaves nothing
// written, and the command line prints just what it says.
#include "base/version.h"
#include "pack_folder.h"
#include "printed_outcome.h"
#include "test_packing.h"
#include "tool_run.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace vedalin;
using namespace vedalin::testing;
using namespace Qt::Literals::StringLiterals;
using Kind = vedalin::tool::Message::Kind;

namespace {

const QString program = QStringLiteral(VEDALIN_PROGRAM);

PackOptions checking(const QString& folder) {
    PackOptions options;
    options.folder = folder;
    options.check_only = true;
    return options;
}

} // namespace

TEST(PackLibrary, EachProblemPointsAtItsQuestionAndKey) {
    const Folder folder(
        {{u"key = \"3\""_s, u"key = \"4\""_s}, {u"Кое тяло е звезда?"_s, u"Колко е $x^2$?"_s}});
    const PackedTest checked = packTest(checking(folder.path()));
    EXPECT_EQ(checked.status, tool::Status::Failed);
    EXPECT_EQ(checked.faults, 1);
    EXPECT_EQ(checked.warnings, 1);
    EXPECT_TRUE(checked.content);
    const struct {
        Kind kind;
        int question;
        QString field;
        QString begins;
    } said[] = {
        {Kind::Warning, 1, u"text"_s, u"PROBA.toml: въпрос 1: text: внимание: формулата"_s},
        {Kind::Fault, 3, u"key"_s, u"PROBA.toml: въпрос 3: key: „4“ не е сред отговорите"_s},
        {Kind::Fault,
         0,
         {},
         u"vedalin-pack: тестът ПРОБА (5 въпроса по 3 отговора) има грешки (1)"_s},
    };
    ASSERT_EQ(checked.messages.size(), std::size(said));
    for (size_t i = 0; i < std::size(said); ++i) {
        const tool::Message& m = checked.messages[qsizetype(i)];
        EXPECT_EQ(m.kind, said[i].kind) << m.text.toStdString();
        EXPECT_EQ(m.question, said[i].question) << m.text.toStdString();
        EXPECT_EQ(m.field, said[i].field) << m.text.toStdString();
        EXPECT_EQ(m.file, folder.file(u"PROBA.toml"_s)) << m.text.toStdString();
        EXPECT_TRUE(m.text.startsWith(said[i].begins)) << m.text.toStdString();
    }
}

// A window on another thread measures the boxes through its own means: the
// packer asks for the boxes of the test's option count and takes what they
// say.
TEST(PackLibrary, TheBoxesAreMeasuredAsTheCallerSays) {
    const Folder folder;
    PackOptions options = checking(folder.path());
    QList<int> asked;
    options.measure = [&](int option_count) {
        asked << option_count;
        return LabBoxesFit{[](const QString&) { return false; },
                           [](const QString&, bool) { return false; }};
    };
    const PackedTest checked = packTest(options);
    EXPECT_EQ(asked, QList<int>{3});
    EXPECT_EQ(checked.status, tool::Status::DoneWithWarnings);
    // Each question's text and its three options.
    EXPECT_EQ(checked.warnings, 5 * (1 + 3));
    EXPECT_TRUE(checked.messages.last().text.endsWith(
        u"няма грешки; предупреждения: 20 (вижте редовете по-горе)."_s))
        << checked.messages.last().text.toStdString();
}

TEST(PackLibrary, AStopLeavesNothingWritten) {
    for (int stop_at = 0; stop_at < packSteps; ++stop_at) {
        const Folder folder;
        PackOptions options;
        options.folder = folder.path();
        options.output = folder.beside(u"proba"_s);
        options.program_from = program;
        QList<int> steps;
        const PackedTest packed = packTest(options, [&](int done, int total) {
            EXPECT_EQ(total, packSteps);
            steps << done;
            return done != stop_at;
        });
        EXPECT_EQ(packed.status, tool::Status::Failed) << stop_at;
        EXPECT_EQ(steps.last(), stop_at);
        EXPECT_EQ(packed.messages.last().text,
                  u"vedalin-pack: пакетирането е прекъснато; нищо не е записано"_s);
        EXPECT_EQ(entries(folder.beside(QString())), QStringList{u"PROBA"_s}) << stop_at;
    }
    // Not stopped, it counts every step and writes the copy.
    const Folder folder;
    PackOptions options;
    options.folder = folder.path();
    options.output = folder.beside(u"proba"_s);
    options.program_from = program;
    QList<int> steps;
    const PackedTest packed = packTest(options, [&](int done, int) {
        steps << done;
        return true;
    });
    EXPECT_EQ(packed.status, tool::Status::Done);
    EXPECT_EQ(steps, (QList<int>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(QFileInfo(options.output).isExecutable());
}

// What the command line prints is what the library says, each line on its
// stream, and it ends with the library's status.
TEST(PackLibrary, TheCommandLinePrintsWhatItSays) {
    const struct {
        const char* what;
        QList<std::pair<QString, QString>> replaced;
        bool check_only;
        QString program_from; // empty: the program beside the tool
    } cases[] = {
        {"a good test checked", {}, true, {}},
        {"a test with warnings checked", {{u"\"осем\""_s, u"\"$x^2$\""_s}}, true, {}},
        {"a test with a fault checked", {{u"key = \"3\""_s, u"key = \"4\""_s}}, true, {}},
        {"a test that does not compile", {{u"key = \"3\""_s, u"key = \"в\""_s}}, true, {}},
        {"a test packed", {{u"\"осем\""_s, u"\"$x^2$\""_s}}, false, {}},
        {"a test packed from what is no Ведалин", {}, false, u"/bin/true"_s},
    };
    for (const auto& c : cases) {
        const Folder folder(c.replaced);
        PackOptions options = checking(folder.path());
        QStringList args = {u"--check"_s, folder.path()};
        if (!c.check_only) {
            options.check_only = false;
            options.output = folder.beside(u"proba"_s);
            args = {folder.path(), u"-o"_s, options.output};
            if (!c.program_from.isEmpty()) {
                options.program_from = c.program_from;
                args << u"--program-from"_s << c.program_from;
            } else {
                // The tool copies the program beside it, as the library
                // does beside the running program; here they are one.
                options.program_from = program;
            }
        }
        const PackedTest packed = packTest(options);
        if (!c.check_only) {
            QFile::remove(options.output);
        }
        const ToolResult run = runTool(QStringLiteral(VEDALIN_PACK_TOOL), args);
        EXPECT_EQ(run.code, int(packed.status)) << c.what;
        EXPECT_EQ(run.out.toStdString(), printed(packed, true).toStdString()) << c.what;
        EXPECT_EQ(run.err.toStdString(), printed(packed, false).toStdString()) << c.what;
    }
}
