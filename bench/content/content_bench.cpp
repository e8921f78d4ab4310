// Reading the built-in content: what the program does first at start-up
// (builtInContent), and its two halves, so a slow run shows where the time
// goes. Goal: builtInContent under 2 ms.

#include "content/built_in_content.h"

#include <QFile>
#include <benchmark/benchmark.h>

namespace {

const QString resourcePath = QStringLiteral(":/vedalin/content.bin");

QByteArray readResource() {
    QFile file(resourcePath);
    if (!file.open(QIODevice::ReadOnly)) {
        return QByteArray();
    }
    return file.readAll();
}

// The program calls builtInContent once, in a fresh process, before anything
// has touched the embedded bytes or warmed the allocator. Registered first and
// run once, this is that first call (when no filter reorders the runs).
void BM_BuiltInContent_FirstCall(benchmark::State& state) {
    for (auto _ : state) {
        std::optional<vedalin::TestContent> content = vedalin::builtInContent();
        if (!content) {
            state.SkipWithError("the build carries no test content");
            break;
        }
        benchmark::DoNotOptimize(content);
    }
}
BENCHMARK(BM_BuiltInContent_FirstCall)
    ->Iterations(1)
    ->Repetitions(1)
    ->Unit(benchmark::kMicrosecond);

void BM_BuiltInContent(benchmark::State& state) {
    for (auto _ : state) {
        std::optional<vedalin::TestContent> content = vedalin::builtInContent();
        if (!content) {
            state.SkipWithError("the build carries no test content");
            break;
        }
        benchmark::DoNotOptimize(content);
    }
    state.SetBytesProcessed(state.iterations() * readResource().size());
}
BENCHMARK(BM_BuiltInContent)->Unit(benchmark::kMicrosecond);

void BM_ReadResource(benchmark::State& state) {
    qsizetype size = 0;
    for (auto _ : state) {
        QByteArray bytes = readResource();
        size = bytes.size();
        benchmark::DoNotOptimize(bytes);
    }
    if (size == 0) {
        state.SkipWithError("the build carries no test content");
    }
    state.counters["bytes"] = double(size);
}
BENCHMARK(BM_ReadResource)->Unit(benchmark::kMicrosecond);

void BM_Deserialize(benchmark::State& state) {
    const QByteArray bytes = readResource();
    for (auto _ : state) {
        std::optional<vedalin::TestContent> content = vedalin::TestContent::deserialize(bytes);
        if (!content) {
            state.SkipWithError("the built-in content does not deserialize");
            break;
        }
        benchmark::DoNotOptimize(content);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_Deserialize)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
