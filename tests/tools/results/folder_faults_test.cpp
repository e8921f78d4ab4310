// A lab folder that turns against a run half-way (a folder made read-only, a
// home folder that is not there, another student's file in /var/tmp, the
// last box answered "Не", a power cut): where the program puts the run,
// what the next start says, and what recover does with what is left, all
// telling the same truth.
#include "messages/message_catalogue.h"
#include "platform/fallback_folders.h"
#include "results/result_file_reader.h"
#include "run_setup.h"
#include "tool.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace vedalin;
using namespace vedalin::testing;

namespace {

// Another student of the machine (every Debian has this account).
constexpr uid_t otherStudent = 65534;

const QString journalName = QStringLiteral("ABC.0AJ");
const QString markerName = QStringLiteral("ABC.0AS");
const QString resultName = QStringLiteral("ABC00.CSV");

RunSetup labSetup(const ScratchFolder& lab) {
    return RunSetup({{Setting::ResultFile, 1},
                     {Setting::Help, 1},
                     {Setting::GoingBack, 1},
                     {Setting::MaySkip, 1}})
        .questionCount(10)
        .optionCount(3)
        .keyList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")})
        .storedQuestions(10)
        .in(lab);
}

// Where the whole run is once the program has ended.
enum class Where { Lab, Home, Shared, Nowhere };
// What the next start on the machine says.
enum class NextStart { Runs, NamesTheResults, NamesTheJournal };
// What the folder keeps of the journal and the marker that the program
// deleted, as a folder that refuses to let them go keeps them.
enum class Kept {
    AsLeft,          // nothing more than the program left
    AtTheTurn,       // both as they were when the folder turned read-only
    AtTheResultsBox, // both as they were when the results had gone elsewhere
    BeforeLeaving,   // both as they were before leaving: a power cut then
};

struct Lab {
    ScratchFolder folder;
    QTemporaryDir places;
    QString home() const { return places.filePath(QStringLiteral("home")); }
    QString shared() const { return places.filePath(QStringLiteral("var-tmp")); }
    QString ours(const QString& folder_path, bool shared_folder) const {
        return fallbackFilePath({folder_path, shared_folder}, resultName, ::geteuid());
    }
    void folders(ScriptedHost& host, bool with_home) const {
        host.fallback_folders = {with_home ? home() : places.filePath(QStringLiteral("gone"))};
        host.shared_fallback_folders = {shared()};
    }
};

void link(const QString& from, const QString& to) {
    ASSERT_EQ(::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()), 0)
        << from.toStdString();
}

} // namespace

TEST(FolderFaults, TheRecordTellsWhereTheRunIs) {
    const bool root = ::geteuid() == 0;
    const struct Case {
        const char* what;
        bool turns;     // the lab's result file refuses lines after question 5
        bool with_home; // the student has a home folder
        // A file in the shared folder beforehand: ours, but another
        // student's (false), or another student's of that student's name.
        std::optional<bool> shared_file_of_our_name;
        std::function<void(ScriptedHost&, const ScriptedHost::Shown&)> at_box;
        std::deque<MessageButton> answers; // after "Изход"'s Yes
        Kept kept;
        ExitStatus status;
        Where where;
        NextStart next;
        // recover: its status, what it says first (on standard output when
        // it has done its work, else on standard error), how many lines it
        // adds to the lab's file, and whether the journal is left.
        int recover_status;
        QString recover_says; // %1 journal, %2 the lab's file, %3 where, %4 the student's run
        int lines_added;
        bool journal_left;
        // What happens to the fallback file before recover (the test folder
        // copied to another machine without it).
        bool fallback_left_behind = false;
    } cases[] = {
        {"the folder turns read-only after question 5; no home folder; /var/tmp takes the "
         "results as the program is ended at the box that offers to try again",
         true,
         false,
         std::nullopt,
         [](ScriptedHost& host, const ScriptedHost::Shown& box) {
             if (box.text.startsWith(
                     QStringLiteral("Резултатите не могат да бъдат записани във"))) {
                 host.end_requested = true;
             }
         },
         {},
         Kept::AtTheTurn,
         ExitStatus::Normal,
         Where::Shared,
         NextStart::NamesTheResults,
         0,
         QStringLiteral("%1: работата на %4 е записана цяла в %3, не в папката на теста; в %2 не "
                        "е дописано нищо; дневникът е изтрит.\n"),
         0,
         false},
        {"the folder refuses the results and lets neither the journal nor the marker go, but "
         "the journal takes the line that names the home folder's file",
         true,
         true,
         std::nullopt,
         nullptr,
         {MessageButton::No},
         Kept::AtTheResultsBox,
         ExitStatus::Normal,
         Where::Home,
         NextStart::NamesTheResults,
         0,
         QStringLiteral("%1: работата на %4 е записана цяла в %3, не в папката на теста; в %2 не "
                        "е дописано нищо; дневникът е изтрит.\n"),
         0,
         false},
        {"nowhere takes the results (the file of the student's name in /var/tmp is another "
         "student's) and the last box is answered \"Не\": the journal keeps the run",
         true,
         false,
         false,
         nullptr,
         {MessageButton::No, MessageButton::No},
         Kept::AsLeft,
         ExitStatus::Failed,
         Where::Nowhere,
         NextStart::NamesTheJournal,
         0,
         QStringLiteral("%1: записани са 11 реда в %2 — работата на %4, прекъсната на позиция 10 "
                        "от 10, с оценка „прекъснат“.\n"),
         11,
         false},
        {"a second student's fallback into /var/tmp, where the first one's file is",
         true,
         false,
         true,
         nullptr,
         {MessageButton::No},
         Kept::AsLeft,
         ExitStatus::Normal,
         Where::Shared,
         NextStart::Runs,
         0,
         QStringLiteral("В %5 няма дневник на прекъснат тест (*.0AJ).\n"),
         0,
         false},
        {"the power goes once the results are in the lab's file",
         false,
         true,
         std::nullopt,
         nullptr,
         {},
         Kept::BeforeLeaving,
         ExitStatus::Normal,
         Where::Lab,
         NextStart::NamesTheResults,
         0,
         QStringLiteral("%1: резултатите на Иван Петров Иванов вече са в %2; дневникът е "
                        "изтрит.\n"),
         0,
         false},
        {"the folder of the second case copied without the home folder's file the journal "
         "names: recover writes nothing and keeps the journal",
         true,
         true,
         std::nullopt,
         nullptr,
         {MessageButton::No},
         Kept::AtTheResultsBox,
         ExitStatus::Normal,
         Where::Home,
         NextStart::NamesTheResults,
         1,
         QStringLiteral("%1: програмата е записала резултатите на %4 в %3, а такъв файл няма; "
                        "посочете копие от него след папката; нищо не е записано; дневникът е "
                        "запазен\n"),
         0,
         true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.shared_file_of_our_name && !root) {
            GTEST_LOG_(INFO) << "skipped, needs root to give a file to another user: " << c.what;
            continue;
        }
        Lab lab;
        ASSERT_TRUE(QDir().mkpath(lab.shared()));
        ASSERT_TRUE(QDir().mkpath(lab.home()));
        if (!c.with_home) {
            ASSERT_TRUE(QDir(lab.home()).removeRecursively());
        }
        const QString result = lab.folder.file(resultName);
        const QString journal = lab.folder.file(journalName);
        const QString marker = lab.folder.file(markerName);
        QString other_file;
        const QByteArray others_run = "ABC,10б, 3,Друг ученик,...\r\n";
        if (c.shared_file_of_our_name) {
            other_file = *c.shared_file_of_our_name
                             ? fallbackFilePath({lab.shared(), true}, resultName, otherStudent)
                             : lab.ours(lab.shared(), true);
            writeFile(other_file, others_run);
            ASSERT_EQ(
                ::chown(QFile::encodeName(other_file).constData(), otherStudent, otherStudent), 0);
        }

        QByteArray journal_at_turn;
        QByteArray lab_file_at_turn;
        QByteArray journal_before_leaving;
        {
            TestRun run(labSetup(lab.folder));
            lab.folders(run.host, c.with_home);
            run.start();
            for (int p = 1; p <= 10; ++p) {
                run.answer(p % 3 + 1);
                if (p == 5 && c.turns) {
                    // The folder turns: the result file takes no more lines.
                    journal_at_turn = readFile(journal);
                    lab_file_at_turn = readFile(result);
                    ASSERT_TRUE(QFile::remove(result));
                    ASSERT_TRUE(QDir(lab.folder.path()).mkdir(resultName));
                }
                if (p < 10) {
                    run.forward();
                }
            }
            journal_before_leaving = readFile(journal);
            run.host.on_box = [&](const ScriptedHost::Shown& box) {
                if (c.at_box) {
                    c.at_box(run.host, box);
                }
                if (c.kept == Kept::AtTheResultsBox &&
                    box.text.startsWith(QStringLiteral("Резултатите са записани във файла"))) {
                    link(journal, journal + QStringLiteral(".kept"));
                    link(marker, marker + QStringLiteral(".kept"));
                }
            };
            run.host.answers = c.answers;
            run.leave();
            ASSERT_TRUE(run.window().ended());
            EXPECT_EQ(run.host.end_requests, std::vector<ExitStatus>{c.status});
            if (c.where == Where::Nowhere) {
                const bool names_journal =
                    std::any_of(run.host.shown.begin(), run.host.shown.end(), [&](const auto& box) {
                        return box.text.contains(
                            QStringLiteral("Ако изберете „Не“, отговорите остават само в "
                                           "дневника\r\n") +
                            journal);
                    });
                EXPECT_TRUE(names_journal) << "the last box names the journal";
            }
        }
        // What the folder kept; then it is writable again, its result file
        // as it was when it turned.
        switch (c.kept) {
        case Kept::AsLeft:
            break;
        case Kept::AtTheTurn:
            writeFile(journal, journal_at_turn);
            writeFile(marker, {});
            break;
        case Kept::AtTheResultsBox:
            ASSERT_TRUE(QFile::rename(journal + QStringLiteral(".kept"), journal));
            ASSERT_TRUE(QFile::rename(marker + QStringLiteral(".kept"), marker));
            break;
        case Kept::BeforeLeaving:
            writeFile(journal, journal_before_leaving);
            writeFile(marker, {});
            break;
        }
        if (c.turns) {
            ASSERT_TRUE(QDir(lab.folder.path()).rmdir(resultName));
            writeFile(result, lab_file_at_turn);
        }

        // The whole run, its header with its results, is where the program
        // put it.
        const QString where = c.where == Where::Lab      ? result
                              : c.where == Where::Home   ? lab.ours(lab.home(), false)
                              : c.where == Where::Shared ? lab.ours(lab.shared(), true)
                                                         : QString();
        if (!where.isEmpty()) {
            const ResultFileContents contents = readResultFile(readFile(where), u',');
            ASSERT_FALSE(contents.runs.isEmpty()) << where.toStdString();
            const ResultRun& last = contents.runs.last();
            EXPECT_TRUE(last.has_header);
            EXPECT_TRUE(last.has_results);
            EXPECT_EQ(last.answers.size(), 10);
        }
        if (!other_file.isEmpty()) {
            EXPECT_EQ(readFile(other_file), others_run) << "another student's file is untouched";
        }

        // The next start.
        {
            TestRun next(labSetup(lab.folder));
            lab.folders(next.host, c.with_home);
            next.load();
            const QString refused = catalogueMessage(Message::RestartRefused, {}, {}).text;
            switch (c.next) {
            case NextStart::Runs:
                EXPECT_FALSE(next.window().ended());
                EXPECT_TRUE(next.host.shown.empty());
                break;
            case NextStart::NamesTheResults:
                ASSERT_EQ(next.host.shown.size(), 1u);
                EXPECT_EQ(next.host.shown[0].text, refused + QStringLiteral("\r\n\r\n") +
                                                       brokenOffResultsText(where, marker));
                break;
            case NextStart::NamesTheJournal:
                ASSERT_EQ(next.host.shown.size(), 1u);
                EXPECT_EQ(next.host.shown[0].text, refused + QStringLiteral("\r\n\r\n") +
                                                       brokenOffJournalText(journal, marker));
                break;
            }
        }

        if (c.fallback_left_behind) {
            ASSERT_TRUE(QFile::rename(where, lab.places.filePath(resultName)));
        }
        // recover, with the copies of the shared folder named (the tool
        // looks in the real /var/tmp of the machine by itself).
        const QByteArray lab_file = readFile(result);
        const ToolResult r = runTool({QStringLiteral("recover"), lab.folder.path(), lab.shared()});
        EXPECT_EQ(r.code, c.recover_status) << r.err.toStdString();
        const QString says =
            QString(c.recover_says)
                .replace(QStringLiteral("%1"), journal)
                .replace(QStringLiteral("%2"), result)
                .replace(QStringLiteral("%3"), where)
                .replace(QStringLiteral("%4"),
                         QStringLiteral("Иван Петров Иванов (12-22-2026 09:00:00)"))
                .replace(QStringLiteral("%5"), lab.folder.path());
        if (c.recover_status == 0) {
            EXPECT_TRUE(r.out.startsWith(says)) << r.out.toStdString();
            EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
        } else {
            EXPECT_EQ(r.err, says);
        }
        // The marker is the teacher's to delete only once recover has done
        // its work; after a failure, the error alone.
        EXPECT_EQ(r.out.contains(QStringLiteral("Изтрийте маркера %1,").arg(marker)),
                  c.next != NextStart::Runs && c.recover_status == 0)
            << r.out.toStdString();
        const QByteArray after = readFile(result);
        ASSERT_TRUE(after.startsWith(lab_file));
        EXPECT_EQ(after.mid(lab_file.size()).count("\r\n"), c.lines_added);
        EXPECT_EQ(QFile::exists(journal), c.journal_left);
    }
}
