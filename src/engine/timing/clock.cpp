#include "app/controls.h"
#include "app/test_nach.h"

#include <cmath>
#include <vector>

namespace vedalin {

namespace {

// The penalty hold's flash: this many points, each this wide in pixels, in
// the 16 colours of the classic console palette.
constexpr int flashPointCount = 30000;
constexpr int flashPenWidth = 15;
constexpr int consoleColours = 16;
constexpr int secondsPerMinute = 60;

const QString holdPrefix = QStringLiteral("Наказателно задържане от: ");

} // namespace

// Time goes on while a box or the colour dialog is open (the tick gate says
// how far a second goes then): each second is counted at once to the
// question on the screen; the time-out question waits until the open box is
// closed, and the end of the whole-test time closes that box as its "Не".
void Test_Nach::Timer1_Timer() {
    if (ended_ || tick_gate_.stopped()) {
        return;
    }
    Count_Second();
    if (tick_gate_.boxOpen()) {
        if (timeOutQuestionDue()) {
            tick_gate_.timeOutDue(state_.question_seconds);
        }
        if (testTimeRanOut() && tick_gate_.timeUp()) {
            host_.closeOpenBox();
        }
        return;
    }
    runEvent([this] {
        if (timeOutQuestionDue()) {
            Ask_Move_On();
        }
        if (testTimeRanOut()) {
            Finish_Test();
        }
    });
}

void Test_Nach::Count_Second() {
    ++state_.question_seconds;
    ++state_.test_seconds;
    Show_Times();
    if (setting(Setting::TimeBar) > 0) {
        Update_Time_Bar();
    }
    // Products in a wide type: a pace of a hand-made file too large for 16
    // bits must not wrap round to a negative hold.
    const int max_position = state_.nav.max_position;
    const int hold_until = setting(Setting::PaceSeconds) * max_position;
    const bool hold_due = max_position % 5 == 0 && setting(Setting::PenaltyHold) > 0 &&
                          state_.test_seconds < hold_until;
    if (hold_due) {
        if (state_.nav.hold_start == 0) {
            state_.nav.hold_start = int16_t(state_.test_seconds);
        }
        Penalty_Hold();
    } else {
        screen_.Text_Dru[NoticeBox].visible = false;
        screen_.cmdTest[ForwardButton].enabled = true;
        state_.nav.hold_start = 0;
    }
    if (journal_) {
        journal_->questionTime(state_.nav.question, state_.question_time[state_.nav.question]);
        // A click's line that failed since the last tick is told here.
        Check_Journal();
    }
}

bool Test_Nach::timeOutQuestionDue() const {
    return state_.question_seconds > 0 && state_.question_seconds % state_.time_limit == 0 &&
           setting(Setting::MinutesPerQuestion) > 0 && setting(Setting::MaySkip) > 0 &&
           state_.nav.max_position < state_.question_count;
}

bool Test_Nach::testTimeRanOut() const {
    return state_.question_seconds > state_.time_limit && setting(Setting::MinutesPerTest) > 0;
}

void Test_Nach::Ask_Move_On() {
    if (Greska_Otgowor1(Message::MoveOnAfterTimeOut) == QStringLiteral("Yes")) {
        state_.question_seconds = 0;
        Next_Question();
    }
}

void Test_Nach::runEvent(const std::function<void()>& procedure) {
    tick_gate_.procedureBegins();
    procedure();
    const TickGate::Waiting waiting = tick_gate_.procedureEnds(state_.question_seconds);
    if (ended_) {
        return;
    }
    switch (waiting) {
    case TickGate::Waiting::TimeOutQuestion:
        runEvent([this] { Ask_Move_On(); });
        break;
    case TickGate::Waiting::EndOfTest:
        Finish_Test();
        break;
    case TickGate::Waiting::Nothing:
        break;
    }
}

void Test_Nach::Show_Times() {
    int16_t& spent = state_.question_time[state_.nav.question];
    if (spent < INT16_MAX) {
        ++spent;
    }
    if (setting(Setting::TimeLabel) == 0) {
        return;
    }
    const bool per_question = setting(Setting::MinutesPerQuestion) > 0;
    const int value =
        per_question ? state_.question_time[state_.nav.question] : state_.question_seconds;
    const int limit =
        (per_question ? setting(Setting::MinutesPerQuestion) : setting(Setting::MinutesPerTest)) *
        secondsPerMinute;
    Control& label = screen_.Label1[TimeDisplay];
    if (setting(Setting::CountDown) == 0) {
        label.border = BorderStyle::None;
        label.text = QStringLiteral(" t: %1/%2 s ").arg(value).arg(limit);
    } else {
        label.border = BorderStyle::Solid;
        label.autoSize = true;
        label.text = QStringLiteral(" T: %1 s ").arg(limit - state_.question_seconds);
    }
}

void Test_Nach::Penalty_Hold() {
    const int hold_until = setting(Setting::PaceSeconds) * state_.nav.max_position;
    if (state_.nav.hold_start == state_.test_seconds) {
        flashPoints();
    }
    Control& notice = screen_.Text_Dru[NoticeBox];
    notice.visible = true;
    screen_.cmdTest[ForwardButton].enabled = false;
    if (setting(Setting::CountDown) != 0) {
        notice.text =
            holdPrefix + QString::number(hold_until - state_.test_seconds) + QStringLiteral(" [s]");
    } else {
        notice.text = holdPrefix + QString::number(state_.test_seconds - state_.nav.hold_start) +
                      u'/' + QString::number(hold_until - state_.nav.hold_start) +
                      QStringLiteral(" [s]");
    }
    state_.question_seconds = 0;
    state_.question_time[state_.nav.question] = 0;
    Reset_Time_Bar();
}

void Test_Nach::flashPoints() {
    std::vector<FlashPoint> points(flashPointCount);
    for (FlashPoint& p : points) {
        p.x = float(host_.random() * state_.client_width);
        p.y = float(host_.random() * state_.client_height);
        // random x 15 to the nearest whole number, halves to even.
        p.colour = int(std::nearbyint(host_.random() * (consoleColours - 1)));
    }
    host_.flashPoints(points, flashPenWidth);
}

} // namespace vedalin
