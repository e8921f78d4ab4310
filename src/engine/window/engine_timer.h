#pragma once

#include "presentation/screen_model.h"

namespace vedalin {

class Host;

// The window's two timers.
enum class TimerId { Timer1, Timer2 };

// One timer of the window as the program sets it: on or off, an interval in
// milliseconds. The platform runs it (the host starts and stops a repeating
// timer and delivers its ticks to the window's tick handler); the screen
// model shows its state. An interval of 0 never fires, on or off.
class EngineTimer {
public:
    EngineTimer(Host& host, TimerId id, TimerModel& model) : host_(host), id_(id), model_(model) {}

    void setEnabled(bool enabled);
    void setInterval(int interval);
    bool enabled() const { return model_.enabled; }
    int interval() const { return model_.interval; }

private:
    void apply();

    Host& host_;
    TimerId id_;
    TimerModel& model_;
    int running_interval_ = 0; // as the host runs it; 0: stopped
};

} // namespace vedalin
