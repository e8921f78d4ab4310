// The engine's benchmarks and the window's, in one program.

#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
