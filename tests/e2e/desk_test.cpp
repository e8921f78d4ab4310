// The teacher's desk, the real vedalin-desk on an X server under openbox,
// at 1366 x 768 and 1920 x 1080, driven by keys: a setting changed and
// saved, the file byte for byte what vedalin-cfg write makes of the same
// settings; a lab folder with a broken-off run, a link and a huge file
// shown (the link and the file named, neither followed) and the run
// recovered.
#include "journaled_run.h"
#include "lab_run.h"
#include "platform/windows1251.h"
#include "program_run.h"
#include "text_reader.h"
#include "tool_run.h"
#include "x_server.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace vedalin;
using namespace vedalin::e2e;

namespace {

const QString deskTitle = QStringLiteral("Ведалин – учител");

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Until the file holds other bytes than these, or the time is up.
bool waitForChange(const QString& path, const QByteArray& before) {
    constexpr int pollMs = 100;
    constexpr int polls = 100;
    for (int i = 0; i < polls; ++i) {
        if (readAll(path) != before) {
            return true;
        }
        QThread::msleep(pollMs);
    }
    return false;
}

bool waitUntil(const std::function<bool()>& done) {
    constexpr int pollMs = 100;
    constexpr int polls = 100;
    for (int i = 0; i < polls; ++i) {
        if (done()) {
            return true;
        }
        QThread::msleep(pollMs);
    }
    return false;
}

class DeskOnScreen : public ::testing::TestWithParam<QSize> {
protected:
    DeskOnScreen() : x(GetParam()) {}
    void SetUp() override {
        if (!x.failure().isEmpty()) {
            GTEST_SKIP() << "no X server can be started here: " << x.failure().toStdString();
        }
        ASSERT_TRUE(x.startWindowManager()) << "openbox does not manage the screen";
    }
    // The desk on the lab folder, once its window has the keyboard.
    std::optional<WindowId> startDesk(ProgramRun& desk) {
        EXPECT_TRUE(desk.started());
        const std::optional<WindowId> window = x.waitForWindow(deskTitle);
        EXPECT_TRUE(window) << "no window titled " << deskTitle.toStdString();
        if (window) {
            EXPECT_TRUE(x.waitForFocus(*window));
        }
        return window;
    }
    XServer x;
};

} // namespace

TEST_P(DeskOnScreen, ASettingChangedByKeysIsSavedAsTheConfigurationToolWritesIt) {
    QTemporaryDir lab;
    const QString cfg = lab.filePath(QStringLiteral("IN_OHRA.CFG"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VEDALIN_SAMPLE_CONFIG), cfg));
    const QByteArray before = readAll(cfg);
    ProgramRun desk(x, QStringLiteral(VEDALIN_DESK_PROGRAM), {QStringLiteral("--lab"), lab.path()});
    const std::optional<WindowId> window = startDesk(desk);
    ASSERT_TRUE(window);

    // Alt+Г to the list of groups, its first group, Enter into it: the
    // first setting, on and off with Space; Tab twice to the first
    // question, its number selected and typed over; Alt+З, "Запиши". Only
    // keys the Bulgarian layout has: xdotool would map a missing one (a
    // Latin letter) for the moment of its press.
    x.keys({QStringLiteral("alt+Cyrillic_ghe")});
    x.keys({QStringLiteral("Home"), QStringLiteral("Return")});
    x.keys({QStringLiteral("space")});
    x.keys({QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("End"),
            QStringLiteral("shift+Home")});
    x.type(QStringLiteral("3"));
    x.keys({QStringLiteral("alt+Cyrillic_ze")});
    ASSERT_TRUE(waitForChange(cfg, before)) << "nothing saved";

    QString toml = QString::fromUtf8(readAll(QStringLiteral(VEDALIN_SAMPLE_CONFIG_SOURCE)));
    for (const auto& [from, to] : {std::pair{"shuffled_questions = 1", "shuffled_questions = 0"},
                                   std::pair{"first_question = 1", "first_question = 3"}}) {
        ASSERT_EQ(toml.count(QLatin1String(from)), 1) << from;
        toml.replace(QLatin1String(from), QLatin1String(to));
    }
    QTemporaryDir scratch;
    const QString source = scratch.filePath(QStringLiteral("IN_OHRA.cfg.toml"));
    vedalin::testing::writeFile(source, toml.toUtf8());
    const QString expected = scratch.filePath(QStringLiteral("IN_OHRA.CFG"));
    const vedalin::testing::ToolResult tool = vedalin::testing::runTool(
        QStringLiteral(VEDALIN_CFG_TOOL), {QStringLiteral("write"), source, expected});
    ASSERT_EQ(tool.code, 0) << tool.err.toStdString();
    EXPECT_EQ(readAll(cfg), readAll(expected));
    EXPECT_EQ(readAll(cfg + QStringLiteral(".bak")), before);

    // Saved: closed by the window manager (Alt+F4), without a question.
    x.keys({QStringLiteral("alt+F4")});
    EXPECT_TRUE(x.waitUntilGone(*window));
    EXPECT_EQ(desk.waitForExit(), 0);
}

TEST_P(DeskOnScreen, ALabFolderIsShownAndItsBrokenOffRunRecovered) {
    vedalin::testing::ScratchFolder lab;
    {
        // A run of test ABC begun and broken off: its marker stays empty.
        vedalin::testing::TestRun run(
            vedalin::testing::RunSetup({{Setting::ResultFile, 1}}).in(lab));
        vedalin::testing::JournaledRun journaled(run);
        journaled.start(QStringLiteral("Петрова Мария"), QStringLiteral(" 7"),
                        QStringLiteral("8б"));
        journaled.answer(2);
        journaled.forward();
    }
    ASSERT_TRUE(QFile::link(QStringLiteral("/etc/passwd"), lab.file(QStringLiteral("ABC01.CSV"))));
    {
        QFile huge(lab.file(QStringLiteral("ABC02.CSV")));
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        ASSERT_TRUE(huge.resize(qint64(100) * 1024 * 1024));
    }
    const QByteArray results = lab.read(QStringLiteral("ABC00.CSV"));
    const QByteArray passwd = readAll(QStringLiteral("/etc/passwd"));

    ProgramRun desk(x, QStringLiteral(VEDALIN_DESK_PROGRAM), {QStringLiteral("--lab"), lab.path()});
    const std::optional<WindowId> window = startDesk(desk);
    ASSERT_TRUE(window);
    x.keys({QStringLiteral("alt+Cyrillic_el")});
    // The link and the huge file, named in the listing for what they are,
    // and the broken-off run's student from its journal, once the folder
    // (read off the window's thread) is shown.
    const QRect area = x.geometry(*window);
    bool link_named = false;
    bool huge_named = false;
    bool student_named = false;
    constexpr int looks = 10;
    for (int i = 0; i < looks && !(link_named && huge_named && student_named); ++i) {
        QThread::msleep(500);
        const QList<QStringList> readings = readWords(x.screenshot(), area);
        link_named =
            oneReadingHolds(readings, {QStringLiteral("символна"), QStringLiteral("връзка"),
                                       QStringLiteral("следва")});
        huge_named =
            oneReadingHolds(readings, {QStringLiteral("прочетен"), QStringLiteral("по-голям")});
        student_named =
            oneReadingHolds(readings, {QStringLiteral("Дневник"), QStringLiteral("Петрова"),
                                       QStringLiteral("Мария")});
    }
    EXPECT_TRUE(link_named);
    EXPECT_TRUE(huge_named);
    EXPECT_TRUE(student_named);

    // Alt+В: the run recovered.
    x.keys({QStringLiteral("alt+Cyrillic_ve")});
    EXPECT_TRUE(waitUntil([&] { return !lab.exists(QStringLiteral("ABC.0AJ")); }))
        << "the journal is still there";
    const QByteArray after = lab.read(QStringLiteral("ABC00.CSV"));
    ASSERT_TRUE(after.startsWith(results));
    EXPECT_TRUE(fromWindows1251(after.mid(results.size())).contains(QStringLiteral("прекъснат")));
    EXPECT_EQ(readAll(QStringLiteral("/etc/passwd")), passwd);
    EXPECT_TRUE(QFileInfo(lab.file(QStringLiteral("ABC01.CSV"))).isSymLink());
    EXPECT_EQ(QFileInfo(lab.file(QStringLiteral("ABC02.CSV"))).size(), qint64(100) * 1024 * 1024);
    x.keys({QStringLiteral("alt+F4")});
    EXPECT_TRUE(x.waitUntilGone(*window));
}

INSTANTIATE_TEST_SUITE_P(LabScreens, DeskOnScreen,
                         ::testing::Values(QSize(1366, 768), QSize(1920, 1080)),
                         [](const ::testing::TestParamInfo<QSize>& info) {
                             return std::to_string(info.param.width()) + "x" +
                                    std::to_string(info.param.height());
                         });
