// Runs a program in this process and tells it when it was started: the
// CLOCK_MONOTONIC reading taken just before the exec, in nanoseconds, in
// VEDALIN_BENCH_LAUNCH_NS (see first_paint.h).
//
//     bench_startup_launch PROGRAM [ARGUMENT...]

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <unistd.h>

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM [ARGUMENT...]\n", argv[0]);
        return 2;
    }
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long long ns = static_cast<long long>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
    setenv("VEDALIN_BENCH_LAUNCH_NS", std::to_string(ns).c_str(), 1);
    execvp(argv[1], argv + 1);
    std::perror(argv[1]);
    return 127;
}
