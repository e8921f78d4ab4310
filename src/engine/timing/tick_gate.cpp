#include "timing/tick_gate.h"

namespace vedalin {

void TickGate::procedureBegins() {
    if (depth_++ == 0 && state_ == State::Idle) {
        state_ = State::BoxOpen;
    }
}

TickGate::Waiting TickGate::procedureEnds(int question_seconds) {
    if (depth_ == 0 || --depth_ > 0) {
        return Waiting::Nothing;
    }
    const State was = state_;
    if (state_ != State::Finished) {
        state_ = State::Idle;
    }
    switch (was) {
    case State::TimeUp:
        return Waiting::EndOfTest;
    case State::TimeOutWaits:
        // The visit's clock only goes back to 0 when the visit starts again
        // (a move, a "Да" to the time-out question, a penalty hold): the
        // question then belongs to a visit that is over.
        return question_seconds >= time_out_due_at_ ? Waiting::TimeOutQuestion : Waiting::Nothing;
    default:
        return Waiting::Nothing;
    }
}

void TickGate::timeOutDue(int question_seconds) {
    if (state_ == State::BoxOpen) {
        state_ = State::TimeOutWaits;
        time_out_due_at_ = question_seconds;
    }
}

bool TickGate::timeUp() {
    if (stopped()) {
        return false;
    }
    state_ = State::TimeUp;
    return true;
}

} // namespace vedalin
