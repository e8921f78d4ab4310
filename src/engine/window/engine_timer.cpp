#include "window/engine_timer.h"

#include "window/host.h"

namespace vedalin {

void EngineTimer::setEnabled(bool enabled) {
    model_.enabled = enabled;
    apply();
}

void EngineTimer::setInterval(int interval) {
    model_.interval = interval;
    apply();
}

void EngineTimer::apply() {
    const int wanted = model_.enabled && model_.interval > 0 ? model_.interval : 0;
    if (wanted != running_interval_) {
        running_interval_ = wanted;
        host_.runTimer(id_, wanted);
    }
}

} // namespace vedalin
