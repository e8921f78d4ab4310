// Time goes on while a box or the colour dialog is open: the window with the
// production host, its real timers in the event loop and its real boxes,
// driven by clicks where the controls are drawn.
#include "app/main_window.h"
#include "app/qt_host.h"
#include "built_in_test.h"
#include "content/built_in_content.h"
#include "on_screen.h"
#include "presentation/controls.h"
#include "scratch_folder.h"
#include "widgets/cwiat_dialog.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

// Texts in the failure messages as they read.
void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

using namespace vedalin;
using vedalin::testing::clickAt;
using vedalin::testing::clickMenuBarItem;
using vedalin::testing::onScreen;
using vedalin::testing::whenABoxIsUp;

namespace {

// The production host, except that the end of the program is only noted:
// the test goes on in the same process.
class NotingHost : public qt::QtHost {
public:
    void endProgram(ExitStatus status) override { ended = status; }
    std::optional<ExitStatus> ended;
};

class TimeInBoxes : public ::testing::Test {
protected:
    void open(QMap<Setting, int> settings) {
        folder_.writeConfig(QStringLiteral("IN_OHRA.CFG"),
                            vedalin::testing::builtInConfig(std::move(settings)));
        engine_.emplace(content_, host_, folder_.path());
        window_ = std::make_unique<qt::MainWindow>(*engine_, &host_);
        window_->load();
        window_->showFilled();
    }
    QWidget* widget(const char* name) { return window_->widget(QLatin1String(name)); }
    void start() { vedalin::testing::registerAndStart(*window_, *engine_); }
    // Seconds of the clock before a box opens, given as the timer gives them.
    void tickTo(int question_seconds) {
        while (engine_->clock().questionSeconds() < question_seconds) {
            window_->tick(TimerId::Timer1);
        }
    }
    QString timeLabel() { return static_cast<QLabel*>(widget("Label1(0)"))->text(); }
    const RunState& state() { return engine_->state(); }
    const Navigator& navigator() { return engine_->navigator(); }
    const RunClock& clock() { return engine_->clock(); }
    const PictureReveal& reveal() { return engine_->reveal(); }

    NotingHost host_;
    vedalin::testing::ScratchFolder folder_;
    TestContent content_ = *builtInContent();
    std::optional<Test_Nach> engine_;
    std::unique_ptr<qt::MainWindow> window_;
};

// Presses a box's button where it is drawn.
void press(QWidget* box, QMessageBox::StandardButton which) {
    auto* message = qobject_cast<QMessageBox*>(box);
    ASSERT_NE(message, nullptr);
    clickAt(onScreen(message->button(which)));
}

} // namespace

TEST_F(TimeInBoxes, SecondsWhileABoxIsUpStayWithTheQuestionOnScreen) {
    using enum Setting;
    open({{MinutesPerQuestion, 1}, {MaySkip, 1}, {TimeLabel, 1}, {CountDown, 1}});
    start();
    int seconds_at_open = -1, seconds_at_close = -1, counted_in_box = -1;
    QString label_in_box;
    whenABoxIsUp([&](QWidget* box) {
        seconds_at_open = state().sheet.question_time[1];
        const int test_seconds = clock().testSeconds();
        // Up for a little over three seconds of the real clock.
        QTimer::singleShot(3300, box, [&, box, test_seconds] {
            seconds_at_close = state().sheet.question_time[1];
            counted_in_box = clock().testSeconds() - test_seconds;
            label_in_box = timeLabel();
            press(box, QMessageBox::Yes);
        });
    });
    // "Leave this question unanswered?": up, then "Да".
    clickAt(onScreen(widget("cmdTest(4)")));
    ASSERT_EQ(navigator().position(), 2);
    // Every second that fell due went to question 1, as it came, and the
    // label under the box showed it.
    EXPECT_GE(counted_in_box, 3);
    EXPECT_EQ(seconds_at_close - seconds_at_open, counted_in_box);
    EXPECT_EQ(label_in_box, QStringLiteral(" T: %1 s ").arg(60 - seconds_at_close));
    // Question 2 starts with none of them.
    EXPECT_EQ(state().sheet.question_time[2], 0);
    EXPECT_EQ(clock().questionSeconds(), 0);
    EXPECT_EQ(state().sheet.question_time[1], seconds_at_close);
}

TEST_F(TimeInBoxes, TheTimeOutQuestionShowsTheSecondItCameAtAndTheClockGoesOn) {
    using enum Setting;
    open({{MinutesPerQuestion, 1}, {MaySkip, 1}, {GoingBack, 1}, {TimeLabel, 1}, {CountDown, 1}});
    start();
    tickTo(59);
    QString label_at_open, label_later, text;
    int seconds_later = 0;
    whenABoxIsUp([&](QWidget* box) {
        text = qobject_cast<QMessageBox*>(box)->text();
        label_at_open = timeLabel();
        QTimer::singleShot(2300, box, [&, box] {
            label_later = timeLabel();
            seconds_later = state().sheet.question_time[1];
            press(box, QMessageBox::No);
        });
    });
    // The 60th second comes from the real timer and asks.
    QElapsedTimer waited;
    waited.start();
    while (text.isEmpty() && waited.elapsed() < 3000) {
        QTest::qWait(20);
    }
    ASSERT_EQ(text, QStringLiteral("Да премина ли към следващия въпрос?"));
    EXPECT_EQ(label_at_open, QStringLiteral(" T: 0 s "));
    // Time went on while the question waited.
    EXPECT_GE(seconds_later, 62);
    EXPECT_EQ(label_later, QStringLiteral(" T: %1 s ").arg(60 - seconds_later));
    EXPECT_EQ(navigator().position(), 1);
}

TEST_F(TimeInBoxes, TheWholeTestTimeClosesTheOpenBoxAndEndsTheTest) {
    using enum Setting;
    for (const char* opened : {"mnuKrajtest", "mnu_cwiat_fint"}) {
        SCOPED_TRACE(opened);
        window_.reset();
        engine_.reset();
        host_.ended.reset();
        QFile::remove(folder_.file(QStringLiteral("IN_OHRA.0AS")));
        open(
            {{MinutesPerTest, 1}, {TimeLabel, 1}, {ResultFile, 1}, {Help, 1}, {ColourFontMenu, 1}});
        start();
        tickTo(59);
        QString label_at_open;
        QWidget* box_seen = nullptr;
        whenABoxIsUp([&](QWidget* box) {
            box_seen = box;
            label_at_open = timeLabel();
            QTimer::singleShot(5000, box, [box] {
                ADD_FAILURE() << "the box was not closed when the time ran out";
                box->close();
            });
        });
        // Opened from the menu bar; nobody answers it.
        QElapsedTimer waited;
        waited.start();
        clickMenuBarItem(window_->menuBar(), window_->action(QLatin1String(opened)));
        ASSERT_NE(box_seen, nullptr);
        EXPECT_LT(waited.elapsed(), 3500);
        EXPECT_EQ(label_at_open, QStringLiteral(" t: 59/60 s "));
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(host_.ended, ExitStatus::Normal);
        EXPECT_EQ(state().sheet.question_time[1], 61);
        const QByteArray results = folder_.read(QStringLiteral("IN_OHRA00.CSV"));
        EXPECT_TRUE(results.contains(", 61, 0,_")) << results.toStdString();
    }
}

TEST_F(TimeInBoxes, UnderTheColourDialogTheLabelGoesOn) {
    using enum Setting;
    open({{TimeLabel, 1}, {ColourFontMenu, 1}});
    start();
    QString label_at_open, label_later;
    whenABoxIsUp([&](QWidget* box) {
        label_at_open = timeLabel();
        QTimer::singleShot(2300, box, [&, box] {
            label_later = timeLabel();
            static_cast<qt::CwiatDialog*>(box)->action(QStringLiteral("mnu_Otkaz"))->trigger();
        });
    });
    const int before = state().sheet.question_time[1];
    clickMenuBarItem(window_->menuBar(), window_->action(QStringLiteral("mnu_cwiat_fint")));
    const int counted = state().sheet.question_time[1] - before;
    EXPECT_GE(counted, 2);
    EXPECT_NE(label_later, label_at_open);
    EXPECT_EQ(label_later, QStringLiteral(" t: %1/0 s ").arg(clock().questionSeconds()));
}

TEST_F(TimeInBoxes, TheRevealKeepsItsPaceWhileABoxIsUp) {
    using enum Setting;
    // Question 1 explained by its own picture, revealed cell by cell.
    QStringList flags(38, QStringLiteral("0"));
    flags[1] = QStringLiteral("1");
    content_.setFlags(PictureSet::Test_GraO, flags);
    content_.setPicture(PictureSet::Test_GraO, 1, content_.picture(PictureSet::Test_GraW, 1));
    open({{ExplainText, 1}, {AnimatedPicture, 1}, {GoingBack, 1}});
    start();
    clickAt(onScreen(widget("Otgowor(1)")));
    ASSERT_GT(state().sheet.given_answer[1], 0);
    clickAt(onScreen(widget("cmdTest(2)")));
    ASSERT_TRUE(engine_->screen().Timer2.enabled);
    int step_at_open = -1, step_later = -1, step_at_close = -1;
    whenABoxIsUp(
        [&](QWidget* box) {
            step_at_open = reveal().step();
            QTimer::singleShot(1000, box, [&, box] {
                step_later = reveal().step();
                QTimer::singleShot(300, box, [&, box] {
                    step_at_close = reveal().step();
                    press(box, QMessageBox::No);
                });
            });
        },
        1);
    // "Изход" while the picture is revealed, kept up a second, then "Не".
    clickMenuBarItem(window_->menuBar(), window_->action(QStringLiteral("mnuKrajtest")));
    const int step_after = reveal().step();
    ASSERT_GE(step_at_open, 0);
    // The steps came while the box was up, at their own pace ...
    EXPECT_GT(step_later, step_at_open + 8);
    EXPECT_GT(step_at_close, step_later);
    // ... and none were left to come in one burst once it closed.
    EXPECT_LE(step_after - step_at_close, 1);
}
