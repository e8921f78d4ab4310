// The real program on a real X server, as a student meets it: the window
// stays the test window under a window manager that offers minimise and
// close, boxes that come at start-up stand in the middle of the screen, the
// keyboard reaches the menus, and the seconds a box is up stay with the
// question on the screen.
#include "lab_run.h"
#include "program_run.h"
#include "scratch_folder.h"
#include "x_server.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

using namespace vedalin;
using namespace vedalin::e2e;

namespace {

const QString enterKey = QStringLiteral("Return");
const QString nextKey = QStringLiteral("Next"); // PageDown
const QString altDa = QStringLiteral("alt+Cyrillic_de");

// How long the window manager and the program may take to answer, under
// whatever load the machine has.
constexpr int windowManagerMs = 30000;

// Until the condition holds, or false after 10 s.
template <typename Condition> bool within(Condition condition, int ms = 10000) {
    const QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QThread::msleep(50);
    }
    return true;
}

// A test folder with a configuration of the built-in test: the result file
// on, the questions in the authored order, and these settings.
class Lab : public BuiltInLab {
public:
    explicit Lab(QMap<Setting, int> settings = {}) : BuiltInLab(withResultFile(settings)) {}

private:
    static QMap<Setting, int> withResultFile(QMap<Setting, int> settings) {
        settings.insert(Setting::ResultFile, 1);
        settings.insert(Setting::Help, 1);
        settings.insert(Setting::RegistrationRequired, 1);
        return settings;
    }
};

class RealScreen : public OnAnXServer {
protected:
    // The program's window once it is up with the keyboard.
    WindowId windowOf(const ProgramRun& program, const QString& caption = captionBeforeStart()) {
        EXPECT_TRUE(program.started());
        const std::optional<WindowId> window = x.waitForWindow(caption);
        EXPECT_TRUE(window) << "no window captioned " << caption.toStdString();
        EXPECT_TRUE(window && x.waitForFocus(*window)) << "the window never got the keyboard";
        return window.value_or(0);
    }
    // Registers with the keyboard and presses "Въведи".
    void registerStudent(WindowId window) {
        typeRegistration(x, QStringLiteral("Мария Петрова Колева"), QStringLiteral("4"),
                         QStringLiteral("11а"));
        x.keys({enterKey});
        ASSERT_TRUE(x.waitForTitle(window, captionOfTheRun()));
    }
    // Waits for the program's window and registers in it: the window, the
    // test started in it, or a failure.
    WindowId registered(const ProgramRun& program) {
        const WindowId window = windowOf(program);
        if (!HasFailure()) {
            registerStudent(window);
        }
        return window;
    }
    QString state(WindowId window, const QString& name) { return x.property(window, name); }
};

// The middle of the forward button cmdTest(4) (4450,6600 690x400 of the
// design's client area) on the screen.
QPoint forwardButton(const Screenshot& shot) {
    const QRect client = clientArea(shot);
    return {client.left() + int((4450 + 345) * client.width() / designWidth),
            client.top() + int((6600 + 200) * client.height() / designHeight)};
}

// The seconds field of each question line in the result file, in order.
QList<int> questionSeconds(const QStringList& lines) {
    QList<int> seconds;
    for (const QString& line : lines.mid(3)) {
        seconds << line.split(u',').value(8).trimmed().toInt();
    }
    return seconds;
}

} // namespace

TEST_F(RealScreen, UnderOpenboxAMinimisedWindowComesBackAtOnce) {
    ASSERT_TRUE(x.startWindowManager()) << "openbox does not manage the screen";
    Lab lab;
    ProgramRun program(x, lab.path());
    const WindowId window = registered(program);
    ASSERT_FALSE(HasFailure());

    // What the window manager does to the window, as events in the order
    // they came: openbox hides it and the program has it back within a few
    // milliseconds, before a tool that reads _NET_WM_STATE on being told of
    // a change may come to read it; the events themselves wait in the queue.
    QProcess events;
    endWithThisProcess(events);
    events.setProcessEnvironment(x.environment());
    const QString id = QString::number(window);
    events.start(QStringLiteral("xev"),
                 {QStringLiteral("-id"), id, QStringLiteral("-event"), QStringLiteral("structure"),
                  QStringLiteral("-event"), QStringLiteral("property")});
    ASSERT_TRUE(events.waitForStarted());
    QByteArray seen;
    const auto read = [&] {
        events.waitForReadyRead(50);
        seen += events.readAllStandardOutput();
    };
    // xev listens once a property set after its start reaches it; it is set
    // again until one does.
    const QString mark = QStringLiteral("VEDALIN_TEST_MARK");
    ASSERT_TRUE(within(
        [&] {
            x.run(QStringLiteral("xprop"),
                  {QStringLiteral("-id"), id, QStringLiteral("-f"), mark, QStringLiteral("8s"),
                   QStringLiteral("-set"), mark, QStringLiteral("1")});
            read();
            return seen.contains("(" + mark.toLatin1() + ")");
        },
        windowManagerMs))
        << "xev never listened";
    seen.clear();
    // The frame's minimise button, as openbox offers it: the window was
    // hidden (unmapped) and shown again (mapped) ...
    x.xdotool({QStringLiteral("windowminimize"), id});
    EXPECT_TRUE(within(
        [&] {
            read();
            const qsizetype hidden = seen.indexOf("UnmapNotify");
            return hidden >= 0 && seen.indexOf("\nMapNotify", hidden) >= 0;
        },
        windowManagerMs))
        << seen.toStdString();
    // ... and is in its normal state, on the screen and with the keyboard.
    EXPECT_TRUE(within([&] {
        return !state(window, QStringLiteral("_NET_WM_STATE"))
                    .contains(QLatin1String("_NET_WM_STATE_HIDDEN")) &&
               x.visibleWindows().contains(window);
    })) << "state "
        << state(window, QStringLiteral("_NET_WM_STATE")).toStdString();
    EXPECT_TRUE(x.waitForFocus(window));

    // The frame's close button asks as "Изход" does; "Не" keeps the run.
    x.keys({QStringLiteral("alt+F4")});
    const std::optional<WindowId> box = x.waitForWindow(boxTitle);
    ASSERT_TRUE(box) << "no exit question";
    ASSERT_TRUE(x.waitForFocus(*box));
    x.keys({enterKey});
    ASSERT_TRUE(x.waitUntilGone(*box));
    EXPECT_TRUE(program.running());
    EXPECT_TRUE(x.visibleWindows().contains(window));
}

TEST_F(RealScreen, ABoxUpSixSecondsBeforeAMoveLeavesItsSecondsWithTheQuestion) {
    using enum Setting;
    // No going back, skipping allowed: forward on an unanswered question asks.
    Lab lab({{MaySkip, 1}});
    ProgramRun program(x, lab.path());
    registered(program);
    ASSERT_FALSE(HasFailure());

    QElapsedTimer on_first;
    on_first.start();
    x.keys({nextKey});
    const std::optional<WindowId> box = x.waitForWindow(boxTitle);
    ASSERT_TRUE(box) << "no question about leaving the question unanswered";
    ASSERT_TRUE(x.waitForFocus(*box));
    QThread::msleep(6000);
    x.keys({altDa});
    ASSERT_TRUE(x.waitUntilGone(*box));
    const qint64 first_ms = on_first.elapsed();
    // A second on the next question, answered, then out through "Изход".
    QElapsedTimer on_second;
    on_second.start();
    x.type(QStringLiteral("1"));
    QThread::msleep(1200);
    x.keys({QStringLiteral("alt"), enterKey});
    const std::optional<WindowId> exit_box = x.waitForWindow(boxTitle);
    ASSERT_TRUE(exit_box && x.waitForFocus(*exit_box));
    x.keys({altDa});
    EXPECT_EQ(program.waitForExit(), 0);
    const qint64 second_ms = on_second.elapsed();

    const QList<int> seconds = questionSeconds(lab.resultLines());
    ASSERT_EQ(seconds.size(), 2) << lab.resultLines().join(u'\n').toStdString();
    // The six seconds the box was up are question 1's.
    EXPECT_GE(seconds[0], 6);
    EXPECT_LE(seconds[0], first_ms / 1000 + 1);
    EXPECT_LE(seconds[1], second_ms / 1000 + 1);
}

TEST_F(RealScreen, EveryBoxStandsInTheMiddleOfTheScreen) {
    ASSERT_TRUE(x.startWindowManager()) << "openbox does not manage the screen";
    // No configuration file: message 1, before the window is shown.
    QPoint start_up_middle;
    {
        vedalin::testing::ScratchFolder empty;
        ProgramRun program(x, empty.path());
        ASSERT_TRUE(program.started());
        const std::optional<WindowId> box = x.waitForWindow(boxTitle);
        ASSERT_TRUE(box) << "no box titled " << boxTitle.toStdString();
        const QRect placed = x.geometry(*box);
        start_up_middle = placed.center();
        const QPoint middle(XServer::screenWidth / 2, XServer::screenHeight / 2);
        EXPECT_LE((placed.center() - middle).manhattanLength(), 40)
            << "the box is at " << placed.x() << "," << placed.y() << " " << placed.width() << "x"
            << placed.height();
        ASSERT_TRUE(x.waitForFocus(*box));
        x.keys({enterKey});
        EXPECT_EQ(program.waitForExit(), 1);
    }
    // During the test, over the window that fills the screen: the exit
    // question and the colour dialog stand where the start-up's box stood.
    Lab lab({{Setting::ColourFontMenu, 1}});
    ProgramRun program(x, lab.path());
    const WindowId window = registered(program);
    ASSERT_FALSE(HasFailure());
    const struct {
        const char* keys;
        QString title;
    } boxes[] = {{"alt+Cyrillic_i", boxTitle},
                 {"alt+Cyrillic_tse", QStringLiteral("Формиране на цвят/избор на шрифт")}};
    for (const auto& b : boxes) {
        // The keys reach the window once it has the keyboard back.
        ASSERT_TRUE(x.waitForFocus(window)) << b.title.toStdString();
        x.keys({QString::fromLatin1(b.keys)});
        const std::optional<WindowId> box = x.waitForWindow(b.title);
        ASSERT_TRUE(box) << "no box titled " << b.title.toStdString();
        ASSERT_TRUE(x.waitForFocus(*box));
        const QRect placed = x.geometry(*box);
        EXPECT_LE((placed.center() - start_up_middle).manhattanLength(), 2)
            << b.title.toStdString() << " at " << placed.x() << "," << placed.y() << " "
            << placed.width() << "x" << placed.height() << ", the start-up's box around "
            << start_up_middle.x() << "," << start_up_middle.y();
        // "Не", or "Отказ", and the run goes on.
        x.keys({QStringLiteral("Escape")});
        ASSERT_TRUE(x.waitUntilGone(*box));
    }
    EXPECT_TRUE(program.running());
}

TEST_F(RealScreen, TheKeyboardReachesTheMenus) {
    // Under a window manager, as in a lab: it gives the window the keyboard
    // back when a box goes.
    ASSERT_TRUE(x.startWindowManager()) << "openbox does not manage the screen";
    Lab lab;
    ProgramRun program(x, lab.path());
    const WindowId window = registered(program);
    ASSERT_FALSE(HasFailure());
    // F10 takes the keyboard to the menu bar; Enter on its first item,
    // "Изход", asks.
    x.keys({QStringLiteral("F10"), enterKey});
    std::optional<WindowId> box = x.waitForWindow(boxTitle);
    ASSERT_TRUE(box) << "F10 and Enter asked nothing";
    ASSERT_TRUE(x.waitForFocus(*box));
    x.keys({enterKey});
    ASSERT_TRUE(x.waitUntilGone(*box));
    // Alt with the first letter of "Изход" asks the same, once the window
    // has the keyboard back.
    ASSERT_TRUE(x.waitForFocus(window));
    x.keys({QStringLiteral("alt+Cyrillic_i")});
    box = x.waitForWindow(boxTitle);
    ASSERT_TRUE(box) << "Alt+И asked nothing";
    ASSERT_TRUE(x.waitForFocus(*box));
    x.keys({altDa});
    EXPECT_EQ(program.waitForExit(), 0);
}

TEST_F(RealScreen, AfterAMenuAndEscapeTheKeyboardGoesOnAndTheListsStartAtTheirFirstItems) {
    ASSERT_TRUE(x.startWindowManager()) << "openbox does not manage the screen";
    Lab lab;
    ProgramRun program(x, lab.path());
    const WindowId window = windowOf(program);
    ASSERT_FALSE(HasFailure());
    // The name; the help menu by its letter and away with Escape; Tab on to
    // the number and the class, each the first of its list by Down; Tab to
    // "Въведи", Enter.
    const QString name = QStringLiteral("Мария Петрова Колева");
    x.type(name);
    x.keys({QStringLiteral("alt+Cyrillic_pe")});
    const std::optional<WindowId> menu = x.waitForOtherWindow(window);
    ASSERT_TRUE(menu) << "the help menu did not open";
    x.keys({QStringLiteral("Escape")});
    ASSERT_TRUE(x.waitUntilGone(*menu));
    ASSERT_TRUE(x.waitForFocus(window));
    const QString tab = QStringLiteral("Tab"), down = QStringLiteral("Down");
    x.keys({tab, down, tab, down, tab, enterKey});
    ASSERT_TRUE(x.waitForTitle(window, captionOfTheRun())) << "the test did not start";
    x.keys({QStringLiteral("alt+Cyrillic_i")});
    const std::optional<WindowId> box = x.waitForWindow(boxTitle);
    ASSERT_TRUE(box && x.waitForFocus(*box)) << "no exit question";
    x.keys({altDa});
    EXPECT_EQ(program.waitForExit(), 0);
    // The run's header: the first class and the first number of the lists.
    const QStringList lines = lab.resultLines();
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines[1].startsWith(testCode() + QStringLiteral(", 9а, 1,") + name + u','))
        << lines[1].toStdString();
}

TEST_F(RealScreen, ADoubleClickOnTheForwardArrowMovesOnceAndAsksNothing) {
    ASSERT_TRUE(x.startWindowManager()) << "openbox does not manage the screen";
    // No going back: forward from a question not answered asks.
    Lab lab;
    ProgramRun program(x, lab.path());
    const WindowId window = registered(program);
    ASSERT_FALSE(HasFailure());
    x.type(QStringLiteral("2"));
    const QPoint arrow = forwardButton(x.waitForDrawn(window, windowBackground));
    x.xdotool({QStringLiteral("mousemove"), QString::number(arrow.x()), QString::number(arrow.y()),
               QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
               QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("1"),
               QStringLiteral("mousemove"), QStringLiteral("0"), QStringLiteral("0")});
    // Longer than any double-click interval: no box came.
    QThread::msleep(1000);
    EXPECT_EQ(x.visibleWindows(), QList<WindowId>{window});
    // Questions 1 and 2 reached, 2 not answered.
    x.keys({QStringLiteral("alt+Cyrillic_i")});
    const std::optional<WindowId> box = x.waitForWindow(boxTitle);
    ASSERT_TRUE(box && x.waitForFocus(*box)) << "no exit question";
    x.keys({altDa});
    EXPECT_EQ(program.waitForExit(), 0);
    const QList<int> seconds = questionSeconds(lab.resultLines());
    EXPECT_EQ(seconds.size(), 2) << lab.resultLines().join(u'\n').toStdString();
}
