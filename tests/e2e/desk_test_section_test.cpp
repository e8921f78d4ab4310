// "Тест" in the real vedalin-desk on an X server under openbox, at 1366 x 768
// and 1920 x 1080, driven by keys: a bank opened by its path typed into Qt's
// file dialog, saved as a new folder, its first question edited and saved,
// the test packed, and the packed program started on the lab screen showing
// that question as edited.
#include "base/version.h"
#include "config/config_writer.h"
#include "content/header.h"
#include "content/program_pack.h"
#include "content_reader.h"
#include "lab_run.h"
#include "program_run.h"
#include "text_reader.h"
#include "x_server.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>

using namespace vedalin;
using namespace vedalin::e2e;
using namespace Qt::Literals::StringLiterals;

namespace {

const QString deskTitle = u"Ведалин – учител"_s;
constexpr int waitMs = 15000;
constexpr int pollMs = 100;

bool waitUntil(const std::function<bool()>& done, int ms = waitMs) {
    const QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QThread::msleep(pollMs);
    }
    return true;
}

// The desk's own process on the X server, ended with the test.
class DeskRun {
public:
    DeskRun(const XServer& x, const QString& lab) {
        QProcessEnvironment env = x.environment();
        env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        process_.setProcessEnvironment(env);
        endWithThisProcess(process_);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QStringLiteral(VEDALIN_DESK_PROGRAM), {u"--lab"_s, lab});
        started_ = process_.waitForStarted(waitMs);
    }
    ~DeskRun() {
        if (process_.state() == QProcess::Running) {
            process_.kill();
            process_.waitForFinished(waitMs);
        }
    }
    bool started() const { return started_; }

private:
    QProcess process_;
    bool started_ = false;
};

class DeskTestOnScreen : public ::testing::TestWithParam<QSize> {
protected:
    DeskTestOnScreen() : x(GetParam()) {}
    void SetUp() override {
        if (!x.failure().isEmpty()) {
            GTEST_SKIP() << "no X server can be started here: " << x.failure().toStdString();
        }
        ASSERT_TRUE(x.startWindowManager()) << "openbox does not manage the screen";
    }

    // A window of that title on the screen, whatever program it is of, once
    // it is there (at once: only whether it is there now).
    std::optional<WindowId> windowTitled(const QString& title, int ms = waitMs) const {
        std::optional<WindowId> found;
        waitUntil(
            [&] {
                const QString ids = x.run(
                    u"sh"_s, {u"-c"_s, u"xdotool search --onlyvisible --name \"$0\" || true"_s,
                              u"^"_s + title + u"$"_s});
                const QStringList lines = ids.split(u'\n', Qt::SkipEmptyParts);
                if (!lines.isEmpty()) {
                    found = lines.first().trimmed().toULongLong();
                }
                return found.has_value();
            },
            ms);
        return found;
    }
    // Types into Qt's file dialog of that title, when it has the keyboard,
    // and Enter; true once it has gone.
    bool answerDialog(const QString& title, const QString& path) {
        const std::optional<WindowId> dialog = windowTitled(title);
        if (!dialog || !x.waitForFocus(*dialog)) {
            ADD_FAILURE() << "no dialog „" << title.toStdString() << "“";
            return false;
        }
        // What the field holds, selected with keys every layout has.
        x.keys({u"End"_s, u"shift+Home"_s});
        // A path is typed in Latin letters, which the Bulgarian layout
        // lacks: the teacher's other layout for it, then back.
        x.run(u"setxkbmap"_s, {u"-layout"_s, u"us"_s});
        x.type(path);
        x.run(u"setxkbmap"_s, {u"-layout"_s, u"bg"_s});
        x.keys({u"Return"_s});
        // Gone, and the keyboard back with the desk.
        return waitUntil([&] { return !windowTitled(title, 0); }) &&
               (!desk_window || x.waitForFocus(*desk_window));
    }
    // The button's key pressed until the dialog it opens is up: the button
    // waits, disabled, while the desk opens and checks the test.
    bool pressUntilDialog(const QString& key, const QString& title) {
        constexpr int patienceMs = 60000;
        constexpr int dialogMs = 1000;
        return waitUntil(
            [&] {
                x.keys({key});
                return windowTitled(title, dialogMs).has_value();
            },
            patienceMs);
    }

    XServer x;
    std::optional<WindowId> desk_window;
};

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST_P(DeskTestOnScreen, ABankTypedInIsEditedSavedPackedAndItsProgramShowsTheQuestion) {
    QTemporaryDir work;
    QDir().mkpath(work.filePath(u"lab"_s));
    const QString bank = work.filePath(u"bank.gift"_s);
    ASSERT_TRUE(QFile::copy(QStringLiteral(VEDALIN_FIXTURES "/import/bank.gift"), bank));
    DeskRun desk(x, work.filePath(u"lab"_s));
    ASSERT_TRUE(desk.started());
    desk_window = windowTitled(deskTitle);
    ASSERT_TRUE(desk_window) << "no window titled " << deskTitle.toStdString();
    ASSERT_TRUE(x.waitForFocus(*desk_window));

    // "Тест" by its letter, "Отвори…" by its key, the bank's path typed.
    x.keys({u"alt+Cyrillic_te"_s});
    ASSERT_TRUE(pressUntilDialog(u"ctrl+o"_s, u"Отвори въпросник или тест"_s));
    ASSERT_TRUE(answerDialog(u"Отвори въпросник или тест"_s, bank));

    // Saved as a new folder, once the bank is open ("Запиши като…").
    const QString folder = work.filePath(u"matematika"_s);
    ASSERT_TRUE(pressUntilDialog(u"alt+Cyrillic_sha"_s, u"Запиши теста в нова папка"_s));
    ASSERT_TRUE(answerDialog(u"Запиши теста в нова папка"_s, folder));
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(folder + u"/BANK.toml"_s); }));

    // The first question's text typed anew and its second answer marked
    // right, by their keys; Ctrl+S.
    // At a person's pace: a button's key clicks it once its press has
    // shown (a tenth of a second).
    constexpr int paceMs = 400;
    const QByteArray saved = readAll(folder + u"/BANK.toml"_s);
    x.keys({u"alt+Cyrillic_ve"_s});
    QThread::msleep(paceMs);
    x.keys({u"ctrl+End"_s, u"ctrl+shift+Home"_s});
    x.type(u"Колко прави едно плюс две"_s);
    x.keys({u"alt+2"_s});
    QThread::msleep(paceMs);
    x.keys({u"ctrl+s"_s});
    ASSERT_TRUE(waitUntil([&] { return readAll(folder + u"/BANK.toml"_s) != saved; }));
    const ContentRead read = readContentFolder(folder);
    ASSERT_TRUE(read.content) << (read.faults.isEmpty() ? "" : read.faults[0].text.toStdString());
    EXPECT_EQ(read.file->questions[0].text, u"Колко прави едно плюс две"_s);
    EXPECT_EQ(read.file->questions[0].key, u"2"_s);

    // Packed ("Пакетирай…", F8) where the teacher says.
    const QString program = work.filePath(u"matematika-program"_s);
    ASSERT_TRUE(pressUntilDialog(u"F8"_s, u"Пакетирай: къде да бъде записана програмата"_s));
    ASSERT_TRUE(answerDialog(u"Пакетирай: къде да бъде записана програмата"_s, program));
    ASSERT_TRUE(waitUntil(
        [&] { return readProgramPack(program).state == PackReading::State::Packed; }, 60000));
    const TestContent packed = *readProgramPack(program).content;
    EXPECT_EQ(packed.item(Family::Text_wyp, 1, 1), u"Колко прави едно плюс две"_s);

    // The packed program on the lab folder, registered: its first question
    // is the one edited.
    ConfigSource config;
    config.test_code = u"BANK"_s;
    config.version = programVersion;
    config.settings = {{Setting::MaySkip, 1}, {Setting::RegistrationRequired, 1}};
    QFile cfg(work.filePath(u"lab/BANK.CFG"_s));
    ASSERT_TRUE(cfg.open(QIODevice::WriteOnly));
    cfg.write(writeConfigFile(config));
    cfg.close();
    ProgramRun run(x, work.filePath(u"lab"_s), program);
    ASSERT_TRUE(run.started());
    const QString caption = headerItem(packed, HeaderTitle) + u"Версия "_s + programVersion;
    const std::optional<WindowId> test = x.waitForWindow(caption);
    ASSERT_TRUE(test) << "no window captioned " << caption.toStdString();
    ASSERT_TRUE(x.waitForFocus(*test));
    typeRegistration(x, u"Мария Петрова Илиева"_s, u"7"_s, u"5а"_s);
    x.keys({u"Return"_s});
    ASSERT_TRUE(x.waitForTitle(*test, headerItem(packed, HeaderSubject)));
    QThread::msleep(300);
    const QRect area = x.geometry(*test);
    const QRect question(area.left(), area.top(), area.width(), area.height() / 4);
    const QList<QStringList> readings = readWords(x.screenshot(), question);
    std::string read_text;
    for (const QStringList& reading : readings) {
        read_text += reading.join(u' ').toStdString() + '\n';
    }
    EXPECT_TRUE(oneReadingHolds(readings, {u"Колко"_s, u"прави"_s, u"плюс"_s, u"две"_s}))
        << read_text;
}

INSTANTIATE_TEST_SUITE_P(Screens, DeskTestOnScreen,
                         ::testing::Values(QSize(1366, 768), QSize(1920, 1080)),
                         [](const ::testing::TestParamInfo<QSize>& info) {
                             return std::to_string(info.param.width()) + "x" +
                                    std::to_string(info.param.height());
                         });
