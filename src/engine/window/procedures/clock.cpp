#include "presentation/controls.h"
#include "timing/time_warning.h"
#include "window/main_form.h"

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
    runEvent(
        [this] {
            if (tick_gate_.stopped()) {
                return;
            }
            Count_Second();
            if (tick_gate_.boxOpen()) {
                if (timeOutQuestionDue()) {
                    tick_gate_.timeOutDue(clock_.questionSeconds());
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
                // Through the gate again: a "Да" to the question may have
                // finished the test by itself.
                runEvent(
                    [this] {
                        if (testTimeRanOut()) {
                            Finish_Test();
                        }
                    },
                    Bracket::None);
            });
        },
        Bracket::None);
}

void Test_Nach::Count_Second() {
    clock_.countSecond();
    Show_Times();
    if (setting(Setting::TimeBar) > 0) {
        Update_Time_Bar();
    }
    const int furthest = navigator_.furthest();
    if (penaltyHoldDue(setting(Setting::PenaltyHold) > 0, setting(Setting::PaceSeconds), furthest,
                       clock_.testSeconds())) {
        clock_.holdSecond();
        Penalty_Hold();
    } else {
        screen_.Text_Dru[NoticeBox].visible = false;
        screen_.cmdTest[ForwardButton].enabled = true;
        clock_.releaseHold();
    }
    if (journal_) {
        const int q = navigator_.question();
        journal_->questionTime(q, state_.sheet.question_time[q]);
        // A click's line that failed since the last tick is told here.
        Check_Journal();
    }
}

bool Test_Nach::timeOutQuestionDue() const {
    return clock_.timeOutQuestionDue(setting(Setting::MaySkip) > 0,
                                     navigator_.furthest() < state_.question_count);
}

bool Test_Nach::testTimeRanOut() const {
    return clock_.ranOut();
}

void Test_Nach::Ask_Move_On() {
    if (Greska_Otgowor1(Message::MoveOnAfterTimeOut) == MessageButton::Yes) {
        clock_.restartVisit();
        Next_Question();
    }
}

void Test_Nach::Show_Times() {
    const int q = navigator_.question();
    int16_t& spent = state_.sheet.question_time[q];
    if (spent < INT16_MAX) {
        ++spent;
    }
    if (setting(Setting::TimeLabel) == 0) {
        return;
    }
    const bool per_question = setting(Setting::MinutesPerQuestion) > 0;
    const int value = per_question ? state_.sheet.question_time[q] : clock_.questionSeconds();
    const int limit =
        (per_question ? setting(Setting::MinutesPerQuestion) : setting(Setting::MinutesPerTest)) *
        secondsPerMinute;
    Control& label = screen_.Label1[TimeDisplay];
    int left = 0;
    if (setting(Setting::CountDown) == 0) {
        label.border = BorderStyle::None;
        label.text = QStringLiteral(" t: %1/%2 s ").arg(value).arg(limit);
        left = limit - value;
    } else {
        label.border = BorderStyle::Solid;
        label.autoSize = true;
        left = limit - clock_.questionSeconds();
        label.text = QStringLiteral(" T: %1 s ").arg(left);
    }
    // A label is spoken by its name alone: the word, then what it shows; and
    // the time running low, as the label shows it.
    label.accessibleName = QStringLiteral("Време: ") + label.text.trimmed();
    label.accessibleDescription = timeWarning(limit, left);
}

void Test_Nach::Penalty_Hold() {
    const int hold_until = holdUntil(setting(Setting::PaceSeconds), navigator_.furthest());
    const int now = clock_.testSeconds();
    if (clock_.holdBeganNow()) {
        flashPoints();
    }
    Control& notice = screen_.Text_Dru[NoticeBox];
    notice.visible = true;
    screen_.cmdTest[ForwardButton].enabled = false;
    if (setting(Setting::CountDown) != 0) {
        notice.text = holdPrefix + QString::number(hold_until - now) + QStringLiteral(" [s]");
    } else {
        notice.text = holdPrefix + QString::number(now - clock_.holdStart()) + u'/' +
                      QString::number(hold_until - clock_.holdStart()) + QStringLiteral(" [s]");
    }
    clock_.restartVisit();
    state_.sheet.question_time[navigator_.question()] = 0;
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
