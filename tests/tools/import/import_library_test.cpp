// The importer as a window calls it: the folder it writes reads back through
// the content format's library as the test it made, each line points at its
// place in the bank, and the command line prints just what it says.
#include "bank_import.h"
#include "content_reader.h"
#include "printed_outcome.h"
#include "tool_run.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vedalin;
using namespace vedalin::testing;
using namespace Qt::Literals::StringLiterals;
using Kind = vedalin::tool::Message::Kind;

namespace {

// Calls the importer in process and checks its result against what lies on disk and against the
// command-line tool. In the first test a bank goes through importBank into a new folder, and
// readContentFolder must give back an equal ContentFile. The second follows the messages and the
// progress callback, including a stop and refusals. The third makes one request twice, in process
// and as a command, and compares exit code and both streams. A folder that already holds files is
// refused, so the tests start from a path that does not exist yet, save where the refusal is
// wanted.
const QString fixtures = QStringLiteral(VEDALIN_FIXTURES "/import/");

} // namespace

TEST(ImportLibrary, WhatItWritesReadsBackAsTheTestItMade) {
    for (const QString& bank : {u"bank.xml"_s, u"bank.gift"_s, u"bank.txt"_s, u"formulas.gift"_s,
                                u"merged.gift"_s, u"old-image.xml"_s, u"tight.aiken"_s}) {
        const QTemporaryDir dir;
        const QString folder = dir.filePath(u"t"_s);
        const ImportedBank imported = importBank({fixtures + bank, folder, std::nullopt, {}});
        // Checked instead of the status, because a bank with questions left out still makes a test
        // and ends with warnings.
        ASSERT_TRUE(imported.folder) << bank.toStdString();
        const ContentRead read = readContentFolder(folder);
        for (const tool::Message& fault : read.faults) {
            // Listed one by one without stopping, so that a failure shows the reader's whole list
            // of complaints.
            ADD_FAILURE() << bank.toStdString() << ": " << fault.text.toStdString();
        }
        ASSERT_TRUE(read.file) << bank.toStdString();
        EXPECT_TRUE(*read.file == imported.folder->content) << bank.toStdString();
        EXPECT_TRUE(read.content) << bank.toStdString();
    }
}

// Each line names its file and, where it is about a question of the bank,
// its line and its number there; a failed import leaves nothing behind.
TEST(ImportLibrary, EachLinePointsAtItsPlaceAndAFailureWritesNothing) {
    struct Said {
        Kind kind;
        int line;
        int question;
        QString begins;
    };
    const struct {
        const char* what;
        QString bank;
        // Filled by position: the first member is the code, the fifth the number of options and
        // the sixth the number of questions; 0 leaves a number unset.
        ImportChoices choices;
        int stop_at; // the step at which the caller stops the work; -1: never
        tool::Status status;
        QList<Said> said;
    } cases[] = {
        {"a bank that makes a test, questions left out",
         u"merged.gift"_s,
         {},
         -1,
         tool::Status::DoneWithWarnings,
         {{Kind::Warning, 7, 4, u"merged.gift:7: въпрос 4 („ВН4“) е пропуснат: "_s},
          {Kind::Info, 0, 0, u"merged.gift (GIFT): тестът MERGED с 6 въпроса"_s}}},
        {"a bank that reads as another format and gives no question",
         u"aiken.gift"_s,
         {},
         -1,
         tool::Status::Failed,
         {{Kind::Warning, 0, 0, u"aiken.gift: във файла няма отговори в „{…}“"_s},
          {Kind::Warning, 1, 1, u"aiken.gift:1: въпрос 1 е пропуснат: "_s},
          {Kind::Warning, 7, 2, u"aiken.gift:7: въпрос 2 е пропуснат: "_s},
          {Kind::Fault, 0, 0, u"aiken.gift: програмата може да зададе 0 от въпросите"_s}}},
        {"options a test cannot have",
         u"bank.gift"_s,
         {{}, {}, {}, {}, 9, 0},
         -1,
         tool::Status::WrongUse,
         {{Kind::Fault, 0, 0, u"отговорите на въпрос са от 2 до 6, а не 9"_s}}},
        {"more questions than a test holds",
         u"bank.gift"_s,
         {{}, {}, {}, {}, 0, 70},
         -1,
         tool::Status::WrongUse,
         {{Kind::Fault, 0, 0, u"въпросите на теста са от 5 до 69, а не 70"_s}}},
        {"stopped before the folder is written",
         u"bank.gift"_s,
         {},
         3,
         tool::Status::Failed,
         {{Kind::Warning, 47, 8, u"bank.gift:47: въпрос 8 („Вярно-невярно“) е пропуснат"_s}}},
    };
    for (const auto& c : cases) {
        const QTemporaryDir dir;
        const QString folder = dir.filePath(u"t"_s);
        QList<int> steps;
        const ImportedBank imported = importBank(
            {fixtures + c.bank, folder, std::nullopt, c.choices}, [&](int done, int total) {
                EXPECT_EQ(total, importSteps);
                steps << done;
                // Returning false stops the import. A stop_at of -1 matches no step; 3 lets steps
                // 0 to 2 pass and stops at the fourth call.
                return done != c.stop_at;
            });
        EXPECT_EQ(imported.status, c.status) << c.what;
        // Just the leading messages are compared: the list may go on, as with the closing fault of
        // the stopped import.
        for (qsizetype i = 0; i < c.said.size(); ++i) {
            // Ends the test before an index past the last message is used.
            ASSERT_LT(i, imported.messages.size()) << c.what;
            const tool::Message& m = imported.messages[i];
            EXPECT_EQ(m.kind, c.said[i].kind) << c.what << ": " << m.text.toStdString();
            EXPECT_EQ(m.line, c.said[i].line) << c.what << ": " << m.text.toStdString();
            EXPECT_EQ(m.question, c.said[i].question) << c.what << ": " << m.text.toStdString();
            EXPECT_TRUE(m.text.startsWith(c.said[i].begins))
                << c.what << ": " << m.text.toStdString();
            if (c.said[i].line > 0) {
                EXPECT_EQ(m.file, fixtures + c.bank) << c.what;
            }
        }
        if (c.status == tool::Status::DoneWithWarnings) {
            EXPECT_EQ(imported.messages.last().file, folder) << c.what;
            // Step 0 is reported as well, so a finished import makes five calls.
            EXPECT_EQ(steps, (QList<int>{0, 1, 2, 3, 4})) << c.what;
            EXPECT_TRUE(imported.folder) << c.what;
            continue;
        }
        EXPECT_EQ(imported.messages.last().kind, Kind::Fault) << c.what;
        if (c.stop_at >= 0) {
            EXPECT_EQ(steps.last(), c.stop_at) << c.what;
            EXPECT_EQ(imported.messages.last().text,
                      u"vedalin-import: вносът е прекъснат; нищо не е записано"_s);
        }
        EXPECT_FALSE(imported.folder) << c.what;
        // The parent folder is listed, so a half-written neighbour of the target would be found as
        // well as the target itself.
        EXPECT_EQ(entries(dir.path()), QStringList()) << c.what;
    }
}

// What the command line prints is what the library says, each line on its
// stream, and it ends with the library's status.
TEST(ImportLibrary, TheCommandLinePrintsWhatItSays) {
    const struct {
        QString bank;
        // args and choices state one request in two forms and must be changed together: --options
        // 3 is the fifth member of choices, --questions 5 the sixth.
        QStringList args;
        ImportChoices choices;
        bool folder_taken; // the test's folder holds a file already
    } cases[] = {
        {u"bank.xml"_s, {}, {}, false},
        {u"formulas.gift"_s, {}, {}, false},
        {u"bank.gift"_s, {u"--options"_s, u"3"_s}, {{}, {}, {}, {}, 3, 0}, false},
        {u"bank.txt"_s,
         {u"--code"_s, u"geo5"_s, u"--questions"_s, u"5"_s},
         {u"geo5"_s, {}, {}, {}, 0, 5},
         false},
        {u"wrong-encoding.xml"_s, {}, {}, false},
        {u"tight.aiken"_s, {}, {}, true},
    };
    for (const auto& c : cases) {
        const QTemporaryDir dir;
        const QString folder = dir.filePath(u"t"_s);
        // Both runs use the same path, since messages can name it. The first import may fill the
        // folder, so it is put back to its starting state before the second, which would otherwise
        // refuse it.
        const auto prepare = [&] {
            QDir(folder).removeRecursively();
            if (c.folder_taken) {
                QDir().mkpath(folder);
                writeFile(folder + u"/teacher.toml"_s, "# mine\n");
            }
        };
        prepare();
        const ImportedBank imported =
            importBank({fixtures + c.bank, folder, std::nullopt, c.choices});
        prepare();
        const ToolResult run = runTool(QStringLiteral(VEDALIN_IMPORT_TOOL),
                                       QStringList{fixtures + c.bank, u"-o"_s, folder} + c.args);
        // The numeric value of the status is the exit code.
        EXPECT_EQ(run.code, int(imported.status)) << c.bank.toStdString();
        // printed takes true for standard output and false for standard error.
        EXPECT_EQ(run.out.toStdString(), printed(imported, true).toStdString());
        EXPECT_EQ(run.err.toStdString(), printed(imported, false).toStdString());
    }
}
