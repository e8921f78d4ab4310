// The real program on a real X server: the caption and frame the window
// system holds, a test taken with the keyboard and the mouse as a student
// takes it, the buttons of the message boxes as they are drawn, and what a
// run leaves in the test folder.
#include "flow/option_order.h"
#include "lab_run.h"
#include "platform/windows1251.h"
#include "program_run.h"
#include "results/result_lines.h"
#include "text_reader.h"
#include "x_server.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <cmath>
#include <csignal>
#include <gtest/gtest.h>

using namespace vedalin;
using namespace vedalin::e2e;

namespace {

// Keys by their X names.
const QString nextKey = QStringLiteral("Next");      // PageDown
const QString previousKey = QStringLiteral("Prior"); // PageUp
const QString altRight = QStringLiteral("alt+Right");
const QString altLeft = QStringLiteral("alt+Left");
const QString enterKey = QStringLiteral("Return");
const QString altKey = QStringLiteral("alt");
const QString altDa = QStringLiteral("alt+Cyrillic_de"); // "&Да"

// After start-up every text box has the question box's colours.
constexpr Rgb answerBackground{18, 70, 30};

// The answer boxes Text_otg(1..6) in the window's design, in twips.
constexpr double answerLeft = 1500;
constexpr double answerTop = 800;
constexpr double answerStep = 650;
constexpr double answerWidth = 9800;
constexpr double answerHeight = 600;
constexpr int optionCount = 3;

// Long enough on one question for the clock to count.
constexpr int pauseMs = 2500;

// The line of column titles a new result file begins with.
QString titles() {
    return columnTitleFields().join(u',') + QStringLiteral("\r\n");
}

QPoint proportionalAnswerMiddle(QRect client, int k) {
    const double x = answerLeft + answerWidth / 2;
    const double y = answerTop + answerStep * (k - 1) + answerHeight / 2;
    return {client.left() + int(x * client.width() / designWidth),
            client.top() + int(y * client.height() / designHeight)};
}

// The text boxes as the screenshot shows them, top to bottom: bands of rows
// that are mostly the boxes' colour. A row through a long line of bold text
// may not be, so gaps of a few rows within a box are bridged; the boxes
// themselves stand further apart. The first band is the question box, the
// next ones the answers.
QList<QRect> answerBands(const Screenshot& shot, QRect client) {
    constexpr int textGap = 3;
    QList<QRect> bands;
    bool in_band = false;
    for (int y = client.top(); y <= client.bottom(); ++y) {
        int count = 0, left = client.right(), right = client.left();
        for (int x = client.left(); x <= client.right(); ++x) {
            if (shot.pixel({x, y}) == answerBackground) {
                ++count;
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        const bool in_box = count > client.width() / 4;
        if (in_box && !in_band && !bands.isEmpty() && y - bands.back().bottom() <= textGap) {
            bands.back().setBottom(y);
        } else if (in_box && !in_band) {
            bands << QRect(left, y, right - left + 1, 1);
        } else if (in_box) {
            bands.back().setBottom(y);
        }
        in_band = in_box;
    }
    return bands;
}

// Where a click chooses answer k: the middle of its box as the proportional
// layout puts it, which must be inside the k-th answer box the screenshot
// shows.
QPoint answerMiddle(const Screenshot& shot, QRect client, int k) {
    const QPoint aim = proportionalAnswerMiddle(client, k);
    const QList<QRect> bands = answerBands(shot, client);
    EXPECT_GT(bands.size(), k) << "answer boxes in the screenshot";
    QString seen;
    for (const QRect& band : bands) {
        seen += QStringLiteral(" %1..%2").arg(band.top()).arg(band.bottom());
    }
    EXPECT_TRUE(bands.size() > k && bands[k].contains(aim))
        << "answer box " << k << " is not at (" << aim.x() << ", " << aim.y()
        << "); the boxes span rows" << seen.toStdString();
    return aim;
}

struct Student {
    QString name;
    QString number;
    QString class_name;
};

// The registration fields at the start of the result file's lines.
QString who(const Student& s) {
    return testCode() + u',' + s.class_name + u',' + s.number + u',' + s.name + u',';
}

// A test folder holding a configuration for the built-in test: the result
// file on (appended), going back, skipping, evaluation, the hint, Cyrillic
// labels; questions and answers in the authored order; five mandatory
// questions.
class LabFolder : public BuiltInLab {
public:
    LabFolder()
        : BuiltInLab({{Setting::GoingBack, 1},
                      {Setting::Evaluation, 1},
                      {Setting::MaySkip, 1},
                      {Setting::Help, 1},
                      {Setting::Hint, 1},
                      {Setting::RegistrationRequired, 1},
                      {Setting::ResultFile, 1},
                      {Setting::OptionLabels, CyrillicCapitalLabel}},
                     {{50, QStringLiteral("Среден (3.00)")},
                      {65, QStringLiteral("Добър (4.00)")},
                      {80, QStringLiteral("Много добър (5.00)")},
                      {90, QStringLiteral("Отличен (6.00)")}}) {}
};

// When the test looked at the clock: the test run started between the first
// two moments, and the student asked to leave it between the last two.
struct Watched {
    QDateTime start_sent;
    QDateTime start_seen;
    QDateTime exit_sent;
    QDateTime ended;
};

QDateTime now() {
    return QDateTime::currentDateTime();
}

// Registers by keyboard as a student does: the name box has the keyboard
// when the window opens; Tab to the number and the class, Enter on "Въведи".
void registerStudent(const XServer& x, WindowId window, const Student& s, Watched& watched) {
    ASSERT_TRUE(x.waitForFocus(window)) << "the window never got the keyboard";
    typeRegistration(x, s.name, s.number, s.class_name);
    watched.start_sent = now();
    x.keys({enterKey});
    ASSERT_TRUE(x.waitForTitle(window, captionOfTheRun()))
        << "caption " << x.textProperty(window, QStringLiteral("_NET_WM_NAME")).toStdString();
    watched.start_seen = now();
}

// Opens the exit question through the menu "Изход" (Alt reaches the menu
// bar) and waits until it has the keyboard.
WindowId openExitQuestion(const XServer& x, Watched& watched) {
    watched.exit_sent = now();
    x.keys({altKey});
    x.keys({enterKey});
    const std::optional<WindowId> box = x.waitForWindow(boxTitle);
    EXPECT_TRUE(box) << "no box titled " << boxTitle.toStdString();
    EXPECT_TRUE(box && x.waitForFocus(*box));
    return box.value_or(0);
}

// The box shows these words, its buttons' captions among them: read in the
// whole box and in its button row alone.
void expectWords(const XServer& x, WindowId box, const QStringList& words) {
    constexpr int buttonRowPixels = 40;
    const Screenshot shot = x.waitForDrawn(box, boxBackground);
    const QRect area = x.geometry(box);
    const QList<QStringList> readings =
        readWords(shot, area) +
        readWords(shot, area.adjusted(0, area.height() - buttonRowPixels, 0, 0));
    std::string read;
    for (const QStringList& reading : readings) {
        read += reading.join(u' ').toStdString() + '\n';
    }
    EXPECT_TRUE(oneReadingHolds(readings, words))
        << "no reading holds " << words.join(u' ').toStdString() << ":\n"
        << read;
}

QList<uint> motifHints(const XServer& x, WindowId window) {
    QList<uint> values;
    for (const QString& value :
         x.property(window, QStringLiteral("_MOTIF_WM_HINTS")).split(QStringLiteral(", "))) {
        values << value.toUInt(nullptr, 16);
    }
    return values;
}

// The result file byte for byte. What the clock decides (the start's date
// and time, each question's seconds) is checked against what the test
// watched and then taken from the file; the rest is written here. Gives the
// seconds of the question lines, in their order.
QList<int> expectResultFile(const QByteArray& actual, const Student& student,
                            const QString& percent, const QString& grade,
                            const QStringList& question_lines, const Watched& watched) {
    // The column titles of the new file, the header, the summary, a line per
    // question reached and the end of the last line.
    const QStringList lines = fromWindows1251(actual).split(QStringLiteral("\r\n")).mid(1);
    if (lines.size() != question_lines.size() + 3) {
        ADD_FAILURE() << "the result file:\n" << fromWindows1251(actual).toStdString();
        return {};
    }
    const QStringList header = lines.value(0).split(u',');
    const QString date = header.value(5);
    const QString time = header.value(7);
    const QDateTime started =
        QDateTime::fromString(date + u' ' + time, QStringLiteral("MM-dd-yyyy HH:mm:ss"));
    EXPECT_GE(started, watched.start_sent.addMSecs(-watched.start_sent.time().msec()))
        << time.toStdString();
    EXPECT_LE(started, watched.start_seen) << time.toStdString();

    const QRegularExpression seconds_form(QStringLiteral("^ \\d+$"));
    QStringList seconds;
    QList<int> spent_seconds;
    int total = 0;
    for (qsizetype i = 0; i < question_lines.size(); ++i) {
        const QString spent = lines.value(2 + i).split(u',').value(8);
        EXPECT_TRUE(seconds_form.match(spent).hasMatch()) << "seconds \"" << spent.toStdString();
        seconds << spent;
        spent_seconds << spent.toInt();
        total += spent.toInt();
    }
    // The clock ticks once a second from the start until the exit question
    // is answered; a tick may fall either side of a moment watched.
    const double least = watched.start_seen.msecsTo(watched.exit_sent) / 1000.0;
    const double most = watched.start_sent.msecsTo(watched.ended) / 1000.0;
    EXPECT_GE(total, int(std::floor(least)) - 1);
    EXPECT_LE(total, int(std::ceil(most)) + 1);

    QString expected = titles() + who(student) + QStringLiteral(" Дата ,") + date +
                       QStringLiteral(", Час ,") + time +
                       QStringLiteral(", Вид пермутация ,123, Допълнителни \r\n");
    expected +=
        QStringLiteral("% успеваемост: ,") + percent + QStringLiteral(",Словесна оценка ,") +
        grade +
        QStringLiteral(", Въпрос , Отговор , Валидност ,Тежест , Секунди ,Опити, указания\r\n");
    for (qsizetype i = 0; i < question_lines.size(); ++i) {
        expected += who(student) + question_lines[i].arg(seconds[i]) + QStringLiteral("\r\n");
    }
    const QByteArray expected_bytes = toWindows1251Lossy(expected);
    EXPECT_TRUE(actual == expected_bytes)
        << "the result file:\n"
        << fromWindows1251(actual).toStdString() << "\nwhere this was expected:\n"
        << expected.toStdString();
    return spent_seconds;
}

class RealWindow : public OnAnXServer {};

} // namespace

TEST_F(RealWindow, ATestTakenWithKeyboardAndMouseEndsInTheResultFile) {
    LabFolder lab;
    ProgramRun program(x, lab.path());
    ASSERT_TRUE(program.started());

    // The caption the window system shows, in both its forms, and a frame
    // that offers the window manager no function at all.
    const std::optional<WindowId> window = x.waitForWindow(captionBeforeStart());
    ASSERT_TRUE(window) << "no window captioned " << captionBeforeStart().toStdString();
    EXPECT_EQ(x.textProperty(*window, QStringLiteral("WM_NAME")), captionBeforeStart());
    const QList<uint> hints = motifHints(x, *window);
    constexpr uint functionsGiven = 1u << 0;
    ASSERT_EQ(hints.size(), 5);
    EXPECT_TRUE(hints[0] & functionsGiven);
    EXPECT_EQ(hints[1], 0u) << "functions";

    const Student student{QStringLiteral("Юлия Щерева Дъбова"), QStringLiteral("5"),
                          QStringLiteral("10б")};
    Watched watched;
    registerStudent(x, *window, student, watched);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(x.textProperty(*window, QStringLiteral("WM_NAME")), captionOfTheRun());
    EXPECT_TRUE(QFileInfo::exists(lab.marker()));
    EXPECT_EQ(QFileInfo(lab.marker()).size(), 0);

    // The first question, once its boxes are drawn.
    const Screenshot shot = x.waitForScreen(
        [](const Screenshot& s) { return answerBands(s, clientArea(s)).size() > optionCount; });
    const QRect client = clientArea(shot);
    ASSERT_FALSE(client.isEmpty()) << "no client area in the window's colour";
    QPoint answer_box[optionCount + 1];
    for (int k = 1; k <= optionCount; ++k) {
        answer_box[k] = answerMiddle(shot, client, k);
    }
    // Clicks leave the pointer in the bottom right corner, away from every
    // control, so no tooltip covers a box.
    const QPoint aside = client.bottomRight() - QPoint(1, 1);
    const auto click = [&](int k) {
        x.click(answer_box[k]);
        x.xdotool(
            {QStringLiteral("mousemove"), QString::number(aside.x()), QString::number(aside.y())});
    };

    // The questions in the authored order, answered by digit, by label
    // letter (either case) and by a click on the answer's text; the keys of
    // the built-in test are 2 1 3 1 1 3 2 3 1 3 1 2 2 3 2 2 3 1 3 1 2 1 3.
    const QString one = QStringLiteral("1"), two = QStringLiteral("2"), three = QStringLiteral("3");
    // 1 right, 2 right, 3 right, 4 wrong.
    x.type(QStringLiteral("Б"));
    x.keys({nextKey, one, altRight});
    click(3);
    x.keys({nextKey});
    x.type(QStringLiteral("б"));
    // 5 left unanswered on the way to 6; back to 4, answered and evaluated,
    // so locked against a key and a click; then 5 answered after all.
    x.keys({nextKey, nextKey, previousKey, altLeft, one});
    click(1);
    x.keys({nextKey});
    x.type(QStringLiteral("А"));
    x.keys({nextKey});
    // 6 to 9 right, 10 wrong.
    x.type(QStringLiteral("В"));
    x.keys({nextKey, two, nextKey});
    x.type(QStringLiteral("в"));
    x.keys({nextKey});
    x.type(QStringLiteral("а"));
    x.keys({nextKey});
    click(1);
    // 11 and 12 right, a while on 12 for the clock to count.
    x.keys({altRight, one, nextKey});
    x.type(QStringLiteral("Б"));
    const QDateTime pause_began = now();
    QThread::msleep(pauseMs);
    const int paused_seconds = int(pause_began.msecsTo(now()) / 1000);
    // 13 changed to right, 14 to 17 right, 18 wrong, 19 to 23 right.
    x.keys({nextKey, one, two, nextKey, three, nextKey});
    click(2);
    x.keys({nextKey});
    x.type(QStringLiteral("б"));
    x.keys({nextKey, three, nextKey, two, nextKey});
    x.type(QStringLiteral("В"));
    x.keys({nextKey});
    x.type(QStringLiteral("А"));
    x.keys({nextKey, two, nextKey});
    click(1);
    x.keys({nextKey});
    x.type(QStringLiteral("В"));

    // Out through the menu "Изход", confirmed with "Да".
    const WindowId box = openExitQuestion(x, watched);
    ASSERT_FALSE(HasFailure());
    expectWords(x, box, {QStringLiteral("Да"), QStringLiteral("Не")});
    x.keys({altDa});
    EXPECT_EQ(program.waitForExit(), 0);
    watched.ended = now();
    EXPECT_FALSE(QFileInfo::exists(lab.marker()));

    // 20 of 23 right: 86 per cent. Question 4 was answered twice over by its
    // restored choice, 13 by two keys.
    const QStringList question_lines = {
        QStringLiteral(" 1, 2, 1_ 2, 1,%1, 1,_10000"),
        QStringLiteral(" 2, 1, 1_ 1, 1,%1, 1,_10000"),
        QStringLiteral(" 3, 3, 1_ 3, 1,%1, 1,_10000"),
        QStringLiteral(" 4, 2,-1_ 1, 1,%1, 2,_10000"),
        QStringLiteral(" 5, 1, 1_ 1, 1,%1, 1,_10000"),
        QStringLiteral(" 6, 3, 1_ 3, 1,%1, 1,_10000"),
        QStringLiteral(" 7, 2, 1_ 2, 1,%1, 1,_10000"),
        QStringLiteral(" 8, 3, 1_ 3, 1,%1, 1,_10000"),
        QStringLiteral(" 9, 1, 1_ 1, 1,%1, 1,_10000"),
        QStringLiteral(" 10, 1,-1_ 3, 1,%1, 1,_10000"),
        QStringLiteral(" 11, 1, 1_ 1, 1,%1, 1,_10000"),
        QStringLiteral(" 12, 2, 1_ 2, 1,%1, 1,_10000"),
        QStringLiteral(" 13, 2, 1_ 2, 1,%1, 2,_10000"),
        QStringLiteral(" 14, 3, 1_ 3, 1,%1, 1,_10000"),
        QStringLiteral(" 15, 2, 1_ 2, 1,%1, 1,_10000"),
        QStringLiteral(" 16, 2, 1_ 2, 1,%1, 1,_10000"),
        QStringLiteral(" 17, 3, 1_ 3, 1,%1, 1,_10000"),
        QStringLiteral(" 18, 2,-1_ 1, 1,%1, 1,_10000"),
        QStringLiteral(" 19, 3, 1_ 3, 1,%1, 1,_10000"),
        QStringLiteral(" 20, 1, 1_ 1, 1,%1, 1,_10000"),
        QStringLiteral(" 21, 2, 1_ 2, 1,%1, 1,_10000"),
        QStringLiteral(" 22, 1, 1_ 1, 1,%1, 1,_10000"),
        QStringLiteral(" 23, 3, 1_ 3, 1,%1, 1,_10000"),
    };
    const QList<int> seconds =
        expectResultFile(lab.results(), student, QStringLiteral(" 86%"),
                         QStringLiteral("Много добър (5.00)"), question_lines, watched);
    // The clock counts the seconds of the question on the screen.
    constexpr int question12 = 11;
    EXPECT_GE(seconds.value(question12), paused_seconds - 1);
}

TEST_F(RealWindow, UnderAWindowManagerTheWindowStaysPutAndASignalLeavesTheRun) {
    ASSERT_TRUE(x.startWindowManager()) << "openbox does not manage the screen";
    LabFolder lab;
    ProgramRun program(x, lab.path());
    ASSERT_TRUE(program.started());
    const std::optional<WindowId> window = x.waitForWindow(captionBeforeStart());
    ASSERT_TRUE(window) << "no window captioned " << captionBeforeStart().toStdString();

    // What the window manager lets the student do with the window.
    const QString actions = x.property(*window, QStringLiteral("_NET_WM_ALLOWED_ACTIONS"));
    ASSERT_FALSE(actions.isEmpty());
    for (const char* action : {"_NET_WM_ACTION_MOVE", "_NET_WM_ACTION_RESIZE",
                               "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"}) {
        EXPECT_FALSE(actions.contains(QLatin1String(action))) << action;
    }

    const Student student{QStringLiteral("Ангел Жеков Цонев"), QStringLiteral("12"),
                          QStringLiteral("11в")};
    Watched watched;
    registerStudent(x, *window, student, watched);
    ASSERT_FALSE(HasFatalFailure());
    // 1 right, 2 wrong.
    x.type(QStringLiteral("Б"));
    x.keys({nextKey, QStringLiteral("3")});

    // "Не" has the keyboard in the exit question: Enter keeps the run going.
    const WindowId box = openExitQuestion(x, watched);
    ASSERT_FALSE(HasFailure());
    x.keys({enterKey});
    ASSERT_TRUE(x.waitUntilGone(box));
    EXPECT_TRUE(program.running());

    // The window manager's own gestures, Alt with the left button to move
    // and with the right button to resize, leave the window as it is.
    const QRect placed = x.geometry(*window);
    const QPoint from = placed.center();
    const QPoint dragged_by(-120, -120);
    constexpr int leftButton = 1, rightButton = 3;
    for (const int button : {leftButton, rightButton}) {
        x.altDrag(from, from + dragged_by, button);
        EXPECT_EQ(x.geometry(*window), placed) << "button " << button;
    }

    // A signal leaves the run as a confirmed "Изход" does.
    watched.exit_sent = now();
    program.signal(SIGTERM);
    EXPECT_EQ(program.waitForExit(), 0);
    watched.ended = now();
    EXPECT_FALSE(QFileInfo::exists(lab.marker()));
    // At position 2 of 5 mandatory, one right: 20 per cent.
    expectResultFile(lab.results(), student, QStringLiteral(" 20%"), QStringLiteral("Слаб (2.00)"),
                     {
                         QStringLiteral(" 1, 2, 1_ 2, 1,%1, 1,_10000"),
                         QStringLiteral(" 2, 3,-1_ 1, 1,%1, 1,_10000"),
                     },
                     watched);
}

TEST_F(RealWindow, AKilledRunRefusesTheNextStart) {
    LabFolder lab;
    const Student student{QStringLiteral("Христо Стоянов Ботев"), QStringLiteral("3"),
                          QStringLiteral("9а")};
    {
        ProgramRun killed(x, lab.path());
        ASSERT_TRUE(killed.started());
        const std::optional<WindowId> window = x.waitForWindow(captionBeforeStart());
        ASSERT_TRUE(window);
        Watched watched;
        registerStudent(x, *window, student, watched);
        ASSERT_FALSE(HasFatalFailure());
        killed.signal(SIGKILL);
        ASSERT_TRUE(killed.waitUntilKilled());
    }
    // The broken-off run left its empty marker and its header line.
    ASSERT_TRUE(QFileInfo::exists(lab.marker()));
    EXPECT_EQ(QFileInfo(lab.marker()).size(), 0);
    const QByteArray results = lab.results();
    EXPECT_TRUE(
        fromWindows1251(results).startsWith(titles() + who(student) + QStringLiteral(" Дата ,")));
    EXPECT_EQ(results.count("\r\n"), 2);

    // Message 10 in a box of its own, nothing else on the screen; its OK.
    ProgramRun refused(x, lab.path());
    ASSERT_TRUE(refused.started());
    const std::optional<WindowId> box = x.waitForWindow(boxTitle);
    ASSERT_TRUE(box) << "no box titled " << boxTitle.toStdString();
    EXPECT_EQ(x.visibleWindows(), QList<WindowId>{*box});
    expectWords(x, *box, {QStringLiteral("Добре")});
    ASSERT_TRUE(x.waitForFocus(*box));
    x.keys({enterKey});
    EXPECT_EQ(refused.waitForExit(), 1);
    EXPECT_TRUE(QFileInfo::exists(lab.marker()));
    EXPECT_EQ(QFileInfo(lab.marker()).size(), 0);
    EXPECT_EQ(lab.results(), results);
}
