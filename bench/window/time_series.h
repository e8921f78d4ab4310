#pragma once

#include "timed_application.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace vedalin::bench {

// The times of one part of what an iteration does, over all iterations,
// reported as counters in milliseconds: `<name>_ms`, the mean, and
// `<name>_max_ms`, the slowest, which the mean would hide.
class TimeSeries {
public:
    explicit TimeSeries(std::string name) : name_(std::move(name)) {}

    void add(Seconds took) { times_.push_back(took); }
    void add(const std::vector<Seconds>& times) {
        times_.insert(times_.end(), times.begin(), times.end());
    }
    bool empty() const { return times_.empty(); }
    Seconds mean() const {
        Seconds total{};
        for (const Seconds t : times_) {
            total += t;
        }
        return times_.empty() ? Seconds{} : total / double(times_.size());
    }
    Seconds slowest() const {
        return times_.empty() ? Seconds{} : *std::max_element(times_.begin(), times_.end());
    }

    void report(benchmark::State& state) const {
        if (times_.empty()) {
            return;
        }
        state.counters[name_ + "_ms"] = mean().count() * 1e3;
        state.counters[name_ + "_max_ms"] = slowest().count() * 1e3;
    }

private:
    std::string name_;
    std::vector<Seconds> times_;
};

} // namespace vedalin::bench
