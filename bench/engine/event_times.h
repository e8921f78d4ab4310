#pragma once

#include "scripted_run.h"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <chrono>
#include <string>

namespace vedalin::bench {

using Seconds = std::chrono::duration<double>;

// The times of the script's events over all runs, by kind: how many, their
// sum and the slowest, which the mean of a kind would hide.
class EventTimes {
public:
    void add(EventKind kind, Seconds took) {
        Kind& k = kinds_[size_t(kind)];
        ++k.count;
        k.total += took;
        k.slowest = std::max(k.slowest, took);
    }

    // Counters in the unit given (scale: units per second): the mean of every
    // event (`<unit>_per_event`), the slowest of all (`slowest_<unit>`), and
    // for every kind its mean (`<kind>_<unit>`) and its slowest
    // (`<kind>_max_<unit>`).
    void report(benchmark::State& state, double scale, const std::string& unit) const {
        long long count = 0;
        Seconds total{};
        Seconds slowest{};
        for (int i = 0; i < eventKindCount; ++i) {
            const Kind& k = kinds_[size_t(i)];
            if (k.count == 0) {
                continue;
            }
            const std::string name = eventName(EventKind(i));
            state.counters[name + '_' + unit] = k.total.count() * scale / double(k.count);
            state.counters[name + "_max_" + unit] = k.slowest.count() * scale;
            count += k.count;
            total += k.total;
            slowest = std::max(slowest, k.slowest);
        }
        if (count == 0) {
            return;
        }
        state.SetItemsProcessed(count);
        state.counters[unit + "_per_event"] = total.count() * scale / double(count);
        state.counters["slowest_" + unit] = slowest.count() * scale;
    }

private:
    struct Kind {
        long long count = 0;
        Seconds total{};
        Seconds slowest{};
    };
    std::array<Kind, eventKindCount> kinds_{};
};

} // namespace vedalin::bench
