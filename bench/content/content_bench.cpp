// Reading the built-in content: what the program does first at start-up
// (builtInContent), and its two halves, so a slow run shows where the time
// goes. Goal: builtInContent under 2 ms. Then the whole of what the program
// does (programContent): its file's ELF headers read for a pack, and the
// built-in content or a packed test read, with the pack's checksum.

#include "content/built_in_content.h"
#include "content/program_pack.h"

#include <QFile>
#include <QTemporaryDir>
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

// This benchmark's own file.
QString thisProgram() {
    return QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
}

// The program without a pack: the ELF headers say nothing is added, then
// the built-in content.
void BM_ProgramContent_Plain(benchmark::State& state) {
    const QString program = thisProgram();
    for (auto _ : state) {
        vedalin::ProgramContent content = vedalin::programContent(program);
        if (!content.content) {
            state.SkipWithError("no content");
            break;
        }
        benchmark::DoNotOptimize(content);
    }
}
BENCHMARK(BM_ProgramContent_Plain)->Unit(benchmark::kMicrosecond);

// A packed copy of this program: /0 with the built-in test, /1 with the
// built-in test and a picture of 1 MB more (a teacher's test with photos).
void BM_ProgramContent_Packed(benchmark::State& state) {
    QFile self(thisProgram());
    std::optional<vedalin::TestContent> test = vedalin::builtInContent();
    if (!self.open(QIODevice::ReadOnly) || !test) {
        state.SkipWithError("no program or no content");
        return;
    }
    if (state.range(0) == 1) {
        vedalin::Picture photo;
        photo.image = QByteArray(1 << 20, 'x');
        photo.width = 1000;
        photo.height = 1000;
        test->setPicture(vedalin::PictureSet::Test_GraO, 1, photo);
    }
    const QByteArray executable = self.readAll();
    const QByteArray compiled = test->serialize();
    QTemporaryDir dir;
    QFile packed(dir.filePath(QStringLiteral("packed")));
    if (!packed.open(QIODevice::WriteOnly) || packed.write(executable) < 0 ||
        packed.write(vedalin::packTail(compiled, executable.size())) < 0) {
        state.SkipWithError("cannot write the packed copy");
        return;
    }
    packed.close();
    for (auto _ : state) {
        vedalin::ProgramContent content = vedalin::programContent(packed.fileName());
        if (!content.content) {
            state.SkipWithError("the pack does not read");
            break;
        }
        benchmark::DoNotOptimize(content);
    }
    state.counters["content_kB"] = double(compiled.size()) / 1024;
}
BENCHMARK(BM_ProgramContent_Packed)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_Crc32(benchmark::State& state) {
    const QByteArray bytes(1 << 20, 'x');
    for (auto _ : state) {
        benchmark::DoNotOptimize(vedalin::crc32(bytes));
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_Crc32)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
