#pragma once

// The end of every benchmark program's main(), once its own set-up is made:
// the benchmarks named on the command line (all of them without a filter),
// as BENCHMARK_MAIN runs them.

#include <benchmark/benchmark.h>

namespace vedalin::bench {

inline int runBenchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace vedalin::bench
