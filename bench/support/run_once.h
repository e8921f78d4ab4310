#pragma once

// `make test` runs every benchmark once, for one iteration, so that none can
// stop working unseen: with VEDALIN_BENCH_ONCE in the environment a
// benchmark's own count of iterations or least time gives way to a single
// iteration (the command line's --benchmark_min_time cannot overrule them).
// Used as BENCHMARK(BM_X)->Apply(vedalin::bench::minTime<3>).

#include <benchmark/benchmark.h>
#include <cstdlib>

namespace vedalin::bench {

inline bool runOnce() {
    return std::getenv("VEDALIN_BENCH_ONCE") != nullptr;
}

template <int Iterations> void iterations(benchmark::internal::Benchmark* b) {
    b->Iterations(runOnce() ? 1 : Iterations);
}

template <int Seconds> void minTime(benchmark::internal::Benchmark* b) {
    if (runOnce()) {
        b->Iterations(1);
    } else {
        b->MinTime(Seconds);
    }
}

} // namespace vedalin::bench
