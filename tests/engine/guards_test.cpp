// The run marker, the re-take interval, the storage check and the ways out.
#include "content_fixtures.h"
#include "file_size_limit.h"
#include "guards/retake_interval.h"
#include "guards/run_marker.h"
#include "messages/message_catalogue.h"
#include "platform/windows1251.h"
#include "results/result_lines.h"
#include "run_setup.h"
#include "scratch_folder.h"
#include "scripted_host.h"
#include "window/main_form.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

using namespace vedalin;
using vedalin::testing::abcConfig;
using vedalin::testing::FileSizeLimit;
using vedalin::testing::RunSetup;
using vedalin::testing::ScratchFolder;
using vedalin::testing::ScriptedHost;
using vedalin::testing::TestRun;

namespace {

const QString marker = QStringLiteral("ABC.0AS");

// One program start in a test folder shared with the other starts.
struct Start {
    explicit Start(const ScratchFolder& folder, DriveType drive_type = DriveFixed)
        : run(RunSetup().on(drive_type).questionCount(10).in(folder)), window(&run.load()),
          host(run.host) {}
    TestRun run;
    Test_Nach* window;
    ScriptedHost& host;
};

} // namespace

TEST(RunMarker, EmptyWhileTheRunGoesOn) {
    ScratchFolder folder;
    folder.writeConfig(QStringLiteral("ABC.CFG"), abcConfig());
    Start first(folder);
    ASSERT_FALSE(first.window->ended());
    EXPECT_TRUE(first.host.shown.empty());
    ASSERT_TRUE(folder.exists(marker));
    EXPECT_EQ(folder.read(marker), QByteArray());
}

TEST(RunMarker, BrokenOffRunRefusesTheNextStart) {
    ScratchFolder folder;
    folder.writeConfig(QStringLiteral("ABC.CFG"), abcConfig());
    {
        // The program is killed: its window goes away without finishing.
        Start killed(folder);
        ASSERT_FALSE(killed.window->ended());
    }
    EXPECT_EQ(folder.read(marker), QByteArray());
    Start again(folder);
    EXPECT_TRUE(again.window->ended());
    ASSERT_EQ(again.host.shown.size(), 1u);
    EXPECT_TRUE(
        again.host.shown[0].text.startsWith(QStringLiteral("Opitwate se neregllamentirano da")));
    EXPECT_EQ(again.host.shown[0].style, stopBox);
    // The empty marker stays until someone removes it, also off a fixed disk.
    EXPECT_EQ(folder.read(marker), QByteArray());
    Start removable(folder, DriveRemovable);
    EXPECT_TRUE(removable.window->ended());
}

TEST(RunMarker, ASecondStartWhileTheRunGoesOnIsRefused) {
    ScratchFolder folder;
    folder.writeConfig(QStringLiteral("ABC.CFG"),
                       abcConfig({{Setting::ResultFile, 1}, {Setting::Help, 1}}));
    for (const QByteArray& before : {QByteArray(), QByteArray(" \r\n")}) {
        if (!before.isNull()) {
            // A finished run's marker is taken over by the first start.
            folder.write(marker, before);
        }
        Start first(folder);
        ASSERT_FALSE(first.window->ended());
        first.run.start();
        first.run.answer(1);
        const QByteArray journal = folder.read(QStringLiteral("ABC.0AJ"));
        ASSERT_FALSE(journal.isEmpty());

        Start second(folder);
        EXPECT_TRUE(second.window->ended());
        EXPECT_EQ(second.host.end_requests, std::vector<ExitStatus>{ExitStatus::Failed});
        // Message 10 alone: the journal beside the marker is the first
        // run's, which goes on.
        ASSERT_EQ(second.host.shown.size(), 1u);
        EXPECT_EQ(second.host.shown[0].text,
                  catalogueMessage(Message::RestartRefused, {}, {}).text);
        EXPECT_EQ(folder.read(marker), QByteArray());
        EXPECT_EQ(folder.read(QStringLiteral("ABC.0AJ")), journal);
        EXPECT_FALSE(folder.exists(QStringLiteral("ABC-1.0AJ")));

        // The first run ends in order all the same.
        first.run.leave();
        EXPECT_TRUE(first.window->ended());
        EXPECT_FALSE(folder.exists(marker));
        EXPECT_FALSE(folder.exists(QStringLiteral("ABC.0AJ")));
    }
}

TEST(RunMarker, FinishedRunIsDeletedSilentlyAtTheNextStart) {
    ScratchFolder folder;
    folder.writeConfig(QStringLiteral("ABC.CFG"), abcConfig());
    {
        Start finished(folder);
        finished.host.answers = {MessageButton::Yes};
        finished.window->mnuKrajtest_Click();
        EXPECT_TRUE(finished.window->ended());
    }
    // Leaving through the exit menu deletes the marker.
    EXPECT_FALSE(folder.exists(marker));

    // A marker left by a run that ended in order holds one line.
    folder.write(marker, " \r\n");
    Start next(folder);
    EXPECT_FALSE(next.window->ended());
    EXPECT_TRUE(next.host.shown.empty());
    EXPECT_EQ(folder.read(marker), QByteArray());
}

TEST(RunMarker, FileStatesOfTheMarker) {
    ScratchFolder folder;
    const QString path = folder.file(marker);
    RunMarker finished;
    ASSERT_EQ(finished.claim(path), MarkerClaim::Claimed);
    EXPECT_EQ(folder.read(marker), QByteArray());
    finished.finish();
    EXPECT_EQ(folder.read(marker), QByteArray(" \r\n"));
    // A finished run's marker becomes the next run's, empty; while that run
    // holds it, nobody else takes it.
    RunMarker removed;
    ASSERT_EQ(removed.claim(path), MarkerClaim::Claimed);
    EXPECT_EQ(folder.read(marker), QByteArray());
    RunMarker meanwhile;
    EXPECT_EQ(meanwhile.claim(path), MarkerClaim::InUse);
    EXPECT_FALSE(meanwhile.isOpen());
    removed.remove();
    EXPECT_FALSE(folder.exists(marker));
    // Left as it is, the marker is a broken-off run's.
    RunMarker abandoned;
    ASSERT_EQ(abandoned.claim(path), MarkerClaim::Claimed);
    abandoned.abandon();
    RunMarker next;
    EXPECT_EQ(next.claim(path), MarkerClaim::BrokenOff);
    EXPECT_EQ(folder.read(marker), QByteArray());
}

TEST(RunMarker, TheStartThatMadeTheMarkerHoldsItsLockAfterAnotherStartLookedAtIt) {
    // Two starts at one moment: the other start finds the new marker and
    // locks it to look at it, sometimes before its maker could. The maker
    // waits for it and holds the lock for its whole run: a third start finds
    // the run going on, not a broken-off one.
    using namespace std::chrono_literals;
    // Rounds until the other start has come first often enough; how often it
    // does depends on the machine and its load.
    constexpr int maxRounds = 1000;
    constexpr int lookedFirstEnough = 5;
    constexpr auto look = 2ms;
    ScratchFolder folder;
    const QString path = folder.file(marker);
    const QByteArray native = QFile::encodeName(path);
    int looked_first = 0;
    for (int round = 0; round < maxRounds && looked_first < lookedFirstEnough; ++round) {
        std::atomic<bool> watching = false;
        std::atomic<bool> claimed = false;
        bool held = false;
        std::thread other([&] {
            watching = true;
            while (!claimed) {
                const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
                if (fd < 0) {
                    continue;
                }
                held = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
                if (held) {
                    std::this_thread::sleep_for(look);
                }
                ::close(fd);
                return;
            }
        });
        while (!watching) {
            std::this_thread::yield();
        }
        RunMarker run;
        const MarkerClaim claim = run.claim(path);
        claimed = true;
        other.join();
        ASSERT_EQ(claim, MarkerClaim::Claimed);
        looked_first += held ? 1 : 0;
        RunMarker third;
        ASSERT_EQ(third.claim(path), MarkerClaim::InUse)
            << "round " << round << (held ? ", the other start held the lock first" : "");
        run.remove();
    }
    if (looked_first == 0) {
        GTEST_SKIP() << "the other start never locked the marker first on this machine";
    }
}

TEST(RunMarker, ExitMenuNoLeavesTheMarkerAlone) {
    ScratchFolder folder;
    folder.writeConfig(QStringLiteral("ABC.CFG"), abcConfig());
    Start start(folder);
    start.host.answers = {MessageButton::No};
    start.window->mnuKrajtest_Click();
    EXPECT_FALSE(start.window->ended());
    EXPECT_EQ(folder.read(marker), QByteArray());
}

TEST(RunMarker, NoMarkerOffAFixedDisk) {
    ScratchFolder folder;
    folder.writeConfig(QStringLiteral("ABC.CFG"), abcConfig());
    folder.write(marker, " \r\n");
    Start start(folder, DriveCdRom);
    EXPECT_FALSE(start.window->ended());
    EXPECT_EQ(start.host.storage_warnings.size(), 1);
    // Neither deleted nor created anew.
    EXPECT_EQ(folder.read(marker), QByteArray(" \r\n"));
}

TEST(RunMarker, UnwritableFolderDoesNotStopTheRun) {
    ScratchFolder folder;
    folder.writeConfig(QStringLiteral("ABC.CFG"), abcConfig());
    // A directory in the marker's place cannot be opened as a file.
    ASSERT_TRUE(QDir(folder.path()).mkdir(marker));
    Start start(folder);
    EXPECT_FALSE(start.window->ended());
    EXPECT_TRUE(start.host.shown.empty());
    start.host.answers = {MessageButton::Yes};
    start.window->mnuKrajtest_Click();
    EXPECT_TRUE(start.window->ended());
}

TEST(RetakeInterval, Lengths) {
    const struct {
        int setting;
        int64_t seconds;
    } cases[] = {{0, 0},       {1, 2400}, {2, 5400}, {3, 10800}, {4, 86400}, {5, 604800},
                 {6, 2592000}, {7, 0},    {255, 0},  {-1, 0},    {300, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(retakeIntervalSeconds(c.setting), c.seconds) << c.setting;
    }
}

TEST(RetakeInterval, FortyMinutesInAppendMode) {
    const struct {
        int minutes_ago;
        bool refused;
    } cases[] = {{39, true}, {41, false}, {-5, true}};
    for (const auto& c : cases) {
        using enum Setting;
        TestRun run(RunSetup({{ResultFile, 1}, {Help, 1}, {RetakeInterval, 1}}).questionCount(10));
        const ScratchFolder& folder = run.folder();
        folder.write(QStringLiteral("ABC00.CSV"), "earlier run\r\n");
        const QDateTime now(QDate(2026, 12, 22), QTime(10, 0));
        folder.setModified(QStringLiteral("ABC00.CSV"), now.addSecs(-60 * c.minutes_ago));
        run.host.clock = now;
        const Test_Nach& window = run.load();
        EXPECT_EQ(window.ended(), c.refused) << c.minutes_ago;
        if (c.refused) {
            ASSERT_FALSE(run.host.shown.empty());
            EXPECT_EQ(
                run.host.shown.back().text,
                QStringLiteral(
                    "Прекалено честото повтаряне на един и същ материал\r\nне довежда до разбиране "
                    "на материята, а до наизустяване му!"));
        }
        EXPECT_EQ(window.state().result_path, folder.file(QStringLiteral("ABC00.CSV")));
        EXPECT_EQ(folder.read(QStringLiteral("ABC00.CSV")), QByteArray("earlier run\r\n"));
    }
}

TEST(RetakeInterval, ReplaceModeNeverRefusesAndReplacesOnlyWhenTheRunStarts) {
    using enum Setting;
    ScratchFolder folder;
    folder.writeConfig(
        QStringLiteral("ABC.CFG"),
        abcConfig({{ResultFile, 3}, {Help, 0}, {RetakeInterval, 1}, {ResultFileNumber, 12}}));
    folder.write(QStringLiteral("ABC012.TXT"), "earlier run\r\n");
    {
        // Opened and closed before anybody registered: the last class's
        // results stay.
        Start start(folder);
        EXPECT_FALSE(start.window->ended());
        EXPECT_EQ(folder.read(QStringLiteral("ABC012.TXT")), QByteArray("earlier run\r\n"));
        start.run.leave();
        EXPECT_EQ(folder.read(QStringLiteral("ABC012.TXT")), QByteArray("earlier run\r\n"));
    }
    Start start(folder);
    start.run.start();
    // The new file: the column titles, then the new run's header.
    EXPECT_TRUE(folder.read(QStringLiteral("ABC012.TXT"))
                    .startsWith(resultLine(columnTitleFields(), u'\t') +
                                toWindows1251Lossy(QStringLiteral("ABC\t10а\t 5\t"))));
    EXPECT_FALSE(folder.read(QStringLiteral("ABC012.TXT")).contains("earlier run"));
}

TEST(RunMarker, RefusedStartInReplaceModeKeepsThePreviousResults) {
    ScratchFolder folder;
    folder.writeConfig(QStringLiteral("ABC.CFG"),
                       abcConfig({{Setting::ResultFile, 1}, {Setting::Help, 0}}));
    const QByteArray previous =
        toWindows1251Lossy(QStringLiteral("ABC,10а, 5,Иван,...\r\n% успеваемост: , 80%\r\n"));
    folder.write(QStringLiteral("ABC00.CSV"), previous);
    folder.write(marker, QByteArray());
    Start refused(folder);
    EXPECT_TRUE(refused.window->ended());
    ASSERT_EQ(refused.host.shown.size(), 1u);
    EXPECT_TRUE(refused.host.shown[0].text.startsWith(QStringLiteral("Opitwate se")));
    EXPECT_EQ(folder.read(QStringLiteral("ABC00.CSV")), previous);
}

namespace {

// A run of ABC with results on whose results can be written nowhere: a
// folder stands in the result file's place, and the fallback folders are
// missing.
struct NowhereToWrite {
    NowhereToWrite() {
        folder.writeConfig(QStringLiteral("ABC.CFG"), abcConfig({{Setting::ResultFile, 1},
                                                                 {Setting::Help, 1},
                                                                 {Setting::MaySkip, 1},
                                                                 {Setting::MinutesPerTest, 1}}));
    }
    void makeResultsUnwritable(Start& start) {
        QFile::remove(folder.file(QStringLiteral("ABC00.CSV")));
        ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("ABC00.CSV")));
        start.host.fallback_folders = {gone.filePath(QStringLiteral("home"))};
    }
    ScratchFolder folder;
    QTemporaryDir gone;
};

bool isNowhereBox(const ScriptedHost::Shown& box) {
    return box.text.startsWith(QStringLiteral("Резултатите не могат да бъдат записани никъде"));
}

} // namespace

TEST(RunMarker, ASignalAtTheLastBoxLeavesTheRunBrokenOff) {
    // The box that says the answers cannot be written anywhere waits, and
    // the operating system ends the program: nobody gave the answers up.
    const struct {
        const char* how;
        bool by_exit_menu; // else the whole test's time runs out
    } cases[] = {{"exit menu", true}, {"time up", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        NowhereToWrite lab;
        const QString journal = lab.folder.file(QStringLiteral("ABC.0AJ"));
        {
            Start start(lab.folder);
            start.run.start();
            start.run.answer(1);
            start.run.forward();
            start.run.answer(2);
            lab.makeResultsUnwritable(start);
            start.host.on_box = [&](const ScriptedHost::Shown& box) {
                if (isNowhereBox(box)) {
                    start.host.end_requested = true;
                }
            };
            // Yes to "Изход"; No to trying the test folder again.
            start.host.answers = {MessageButton::Yes, MessageButton::No, MessageButton::Yes};
            if (c.by_exit_menu) {
                start.window->mnuKrajtest_Click();
            } else {
                start.host.answers.pop_front();
                start.run.tick(61);
            }
            ASSERT_TRUE(start.window->ended());
            ASSERT_TRUE(
                std::any_of(start.host.shown.begin(), start.host.shown.end(), isNowhereBox));
            EXPECT_EQ(start.host.end_requests, std::vector<ExitStatus>{ExitStatus::Failed});
            // The marker stays empty, and the journal keeps the answers.
            ASSERT_TRUE(lab.folder.exists(marker));
            EXPECT_EQ(lab.folder.read(marker), QByteArray());
            EXPECT_TRUE(lab.folder.read(QStringLiteral("ABC.0AJ")).contains("A\t2\t2\t2\t1\n"));
        }
        // The next start is refused and says where the answers are.
        Start next(lab.folder);
        EXPECT_TRUE(next.window->ended());
        ASSERT_EQ(next.host.shown.size(), 1u);
        EXPECT_EQ(next.host.shown[0].text,
                  catalogueMessage(Message::RestartRefused, {}, {}).text +
                      QStringLiteral("\r\n\r\n") +
                      brokenOffJournalText(journal, lab.folder.file(marker)));
        EXPECT_TRUE(next.host.shown[0].text.contains(QStringLiteral("vedalin-results recover")));
        EXPECT_TRUE(lab.folder.exists(QStringLiteral("ABC.0AJ")));
    }
}

TEST(RunMarker, ASignalBeforeTheBoxesSkipsThemAndKeepsTheRun) {
    NowhereToWrite lab;
    Start start(lab.folder);
    start.run.start();
    start.run.answer(1);
    lab.makeResultsUnwritable(start);
    // Ctrl+C, a shutdown: every box gets Escape's answer at once.
    start.host.end_requested = true;
    start.window->leaveOnSignal();
    ASSERT_TRUE(start.window->ended());
    EXPECT_EQ(start.host.end_requests, std::vector<ExitStatus>{ExitStatus::Failed});
    EXPECT_EQ(lab.folder.read(marker), QByteArray());
    EXPECT_TRUE(lab.folder.exists(QStringLiteral("ABC.0AJ")));
}

TEST(RunMarker, AutomaticFinishWithTheResultsElsewhereEndsInOrderOnAFullDisk) {
    // The results went to the home folder, and the disk is then too full
    // for the marker's line: the run is not broken off all the same.
    ScratchFolder folder;
    folder.writeConfig(QStringLiteral("ABC.CFG"), abcConfig({{Setting::ResultFile, 1},
                                                             {Setting::Help, 1},
                                                             {Setting::MaySkip, 1},
                                                             {Setting::MinutesPerTest, 1}}));
    QTemporaryDir home;
    FileSizeLimit full_disk;
    {
        Start start(folder);
        start.run.start();
        start.run.answer(1);
        QFile::remove(folder.file(QStringLiteral("ABC00.CSV")));
        ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("ABC00.CSV")));
        start.host.fallback_folders = {home.path()};
        start.host.answers = {MessageButton::No};
        start.host.on_box = [&](const ScriptedHost::Shown& box) {
            if (box.text.startsWith(QStringLiteral("Резултатите са записани във файла"))) {
                full_disk.set(1);
            }
        };
        start.run.tick(61);
        full_disk.lift();
        ASSERT_TRUE(start.window->ended());
        EXPECT_EQ(start.host.end_requests, std::vector<ExitStatus>{ExitStatus::Normal});
        EXPECT_TRUE(QFile::exists(QDir(home.path()).filePath(QStringLiteral("ABC00.CSV"))));
    }
    EXPECT_FALSE(folder.exists(marker));
    QDir(folder.path()).rmdir(QStringLiteral("ABC00.CSV"));
    Start next(folder);
    EXPECT_FALSE(next.window->ended());
    EXPECT_TRUE(next.host.shown.empty());
}

// Where a run waits for the disk, as flushes of files' data and of folders:
// none before "Въведи" (the marker's name reaches the disk with the
// writeback, as nothing needs protecting yet); at the start the marker's
// name, with a result file made beside it by that file's own flush of the
// folder; on leaving the results alone.
TEST(RunMarker, FlushesComeWhenTheTestBeginsAndOnceWhenLeaving) {
    const struct Case {
        const char* what;
        QMap<Setting, int> settings;
        bool earlier_result_file;
        FlushCounts at_start;
        FlushCounts leaving;
    } cases[] = {
        // The folder for the marker's name.
        {"no result file", {}, false, {0, 1}, {0, 0}},
        // The new result file's folder (the marker's name with it) and its
        // header line; then the results.
        {"a new result file",
         {{Setting::ResultFile, 1}, {Setting::Help, 1}},
         false,
         {1, 1},
         {1, 0}},
        // The header line and the folder for the marker's name; then the
        // results.
        {"an earlier run's result file",
         {{Setting::ResultFile, 1}, {Setting::Help, 1}},
         true,
         {1, 1},
         {1, 0}},
    };
    for (const Case& c : cases) {
        ScratchFolder folder;
        folder.writeConfig(QStringLiteral("ABC.CFG"), abcConfig(c.settings));
        if (c.earlier_result_file) {
            folder.write(QStringLiteral("ABC00.CSV"), QByteArrayLiteral("ABC,10а, 5,Ана\r\n"));
        }
        const FlushCounts before = flushCounts();
        Start start(folder);
        ASSERT_TRUE(folder.exists(marker)) << c.what;
        EXPECT_EQ(flushCounts(), before) << c.what << ": before the start";
        start.run.start();
        const FlushCounts started = flushCounts();
        EXPECT_EQ(started.data - before.data, c.at_start.data) << c.what;
        EXPECT_EQ(started.folders - before.folders, c.at_start.folders) << c.what;
        start.run.answer(1);
        start.run.leave();
        ASSERT_TRUE(start.window->ended()) << c.what;
        EXPECT_FALSE(folder.exists(marker)) << c.what;
        const FlushCounts left = flushCounts();
        EXPECT_EQ(left.data - started.data, c.leaving.data) << c.what;
        EXPECT_EQ(left.folders - started.folders, c.leaving.folders) << c.what;
    }
}
