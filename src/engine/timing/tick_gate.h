#pragma once

namespace vedalin {

// How far a second of the clock goes while a box or the colour dialog is
// open. Time goes on: each second is counted at once to the question on the
// screen (its seconds, the test's, the label and the time bar), so the
// teacher's seconds stay with the question they were spent on and no box can
// stop the clock. What a second would do that needs a box or a move waits
// until the open box is closed, so that no box ever opens over another:
//   - the time-out question waits for the end of the procedure whose box was
//     open, and is dropped when that procedure moved to another question (or
//     anything else started the visit's clock again);
//   - when the whole-test limit runs out, the open box is closed as its "Не"
//     (the dialog as its "Отказ"), and the test ends as the limit ends it once
//     that procedure is done.
// A second can only come while a procedure runs when that procedure waits in
// a box or the dialog: everything runs on one thread, and only they run an
// event loop of their own.
class TickGate {
public:
    enum class State {
        Idle,         // no procedure runs: a second does all it does
        BoxOpen,      // a procedure waits in a box: a second is counted, no more
        TimeOutWaits, // as BoxOpen, and the time-out question waits for the box
        TimeUp,       // the whole-test limit ran out in a box: it is being closed
        Finished,     // the results are being written: the clock has stopped
    };
    // What was left waiting for the end of the procedure.
    enum class Waiting { Nothing, TimeOutQuestion, EndOfTest };

    State state() const { return state_; }
    // A second comes while a procedure waits in a box.
    bool boxOpen() const { return depth_ > 0; }
    // The clock counts no more seconds: the test is ending.
    bool stopped() const { return state_ == State::TimeUp || state_ == State::Finished; }

    // Around every procedure that may open a box or the dialog; one within
    // another counts as one.
    void procedureBegins();
    // The outermost procedure is done: what waited for it, with the visit's
    // clock (question_seconds) as it is now.
    Waiting procedureEnds(int question_seconds);

    // A second while a box is open found the time-out question due, at this
    // value of the visit's clock.
    void timeOutDue(int question_seconds);
    // A second while a box is open found the whole-test limit run out; true
    // the first time, when the open box is to be closed.
    bool timeUp();
    // The test run ends: no second counts any more.
    void finish() { state_ = State::Finished; }

private:
    State state_ = State::Idle;
    int depth_ = 0;
    int time_out_due_at_ = 0;
};

} // namespace vedalin
