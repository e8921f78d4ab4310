#pragma once

// The measurement both start-up executables share: how long since the process
// started, taken at the first paint of the main window.
//
// Where the start comes from. bench_startup_launch reads CLOCK_MONOTONIC and
// then execs the program in its own process, passing the reading in
// VEDALIN_BENCH_LAUNCH_NS; the program reads the same clock at the first
// paint. Exec keeps the process, so the span covers everything a user waits
// for: the kernel loading the executable, the dynamic loader mapping and
// relocating Qt, static initialisers, main. Both readings are of one clock
// with nanosecond resolution, so the difference is exact to the microsecond
// and not disturbed by changes of the wall clock.
//
// Started without the launcher, the program falls back to /proc/self/stat
// field 22 (start time in clock ticks since boot) against CLOCK_BOOTTIME. That
// counts from the fork and resolves only one tick (1/USER_HZ, usually 10 ms),
// too coarse to compare two windows, so the output says which clock it used.
//
// Beside the elapsed time the probe gives the processor time the process used
// until the end of the frame (CLOCK_PROCESS_CPUTIME_ID, all threads, from the
// fork, so it includes the launcher's own few hundred microseconds). It does
// not count waiting, so on a busy machine it tells where work was added more
// steadily than the elapsed time does.

#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QList>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <ctime>
#include <unistd.h>
#include <utility>
#include <vector>

namespace vedalin::bench {

inline constexpr char launchVariable[] = "VEDALIN_BENCH_LAUNCH_NS";

inline qint64 clockNanoseconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

class LaunchClock {
public:
    // Reads the start of this process, from the launcher when it passed one.
    static LaunchClock ofThisProcess() {
        bool ok = false;
        const qint64 launched = qEnvironmentVariable(launchVariable).toLongLong(&ok);
        if (ok && launched > 0) {
            return LaunchClock(CLOCK_MONOTONIC, launched, "launcher");
        }
        return LaunchClock(CLOCK_BOOTTIME, procStartNanoseconds(), "proc-stat");
    }

    qint64 elapsedMicroseconds() const { return (clockNanoseconds(clock_) - start_) / 1000; }
    const char* source() const { return source_; }

private:
    LaunchClock(clockid_t clock, qint64 start, const char* source)
        : clock_(clock), start_(start), source_(source) {}

    // The process name (field 2) may hold blanks and parentheses, so fields
    // are counted from the last ')'; the start time is the 20th after it.
    static qint64 procStartNanoseconds() {
        QFile stat(QStringLiteral("/proc/self/stat"));
        if (!stat.open(QIODevice::ReadOnly)) {
            return clockNanoseconds(CLOCK_BOOTTIME);
        }
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        const qint64 ticks = fields.value(19).toLongLong();
        return ticks * (1'000'000'000 / sysconf(_SC_CLK_TCK));
    }

    clockid_t clock_;
    qint64 start_;
    const char* source_;
};

// Times of the steps of start-up, since the start of the process, printed to
// stderr as "phase NAME MICROSECONDS" when VEDALIN_BENCH_PHASES is set; the
// driver's --phases shows their medians.
class PhaseLog {
public:
    explicit PhaseLog(const LaunchClock& clock)
        : clock_(clock), enabled_(qEnvironmentVariableIsSet("VEDALIN_BENCH_PHASES")) {}

    void mark(const char* name) {
        if (enabled_) {
            marks_.emplace_back(name, clock_.elapsedMicroseconds());
        }
    }
    void print() const {
        for (const auto& [name, us] : marks_) {
            std::fprintf(stderr, "phase %s %lld\n", name, static_cast<long long>(us));
        }
        std::fflush(stderr);
    }

private:
    LaunchClock clock_;
    bool enabled_;
    std::vector<std::pair<const char*, qint64>> marks_;
};

// Watches the main window and its central widget for the first paint event,
// prints the time to it and to the end of that frame, and ends the event loop.
class FirstPaintProbe : public QObject {
public:
    explicit FirstPaintProbe(const LaunchClock& clock) : clock_(clock) {}

    void watch(QWidget* widget) { widget->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && paint_us_ < 0) {
            paint_us_ = clock_.elapsedMicroseconds();
            // The rest of the frame (the children, then the flush to the
            // window) is painted in this same pass; a zero timer runs once
            // the pass is back in the event loop.
            QTimer::singleShot(0, this, [this] {
                const qint64 frame_us = clock_.elapsedMicroseconds();
                const qint64 cpu_us = clockNanoseconds(CLOCK_PROCESS_CPUTIME_ID) / 1000;
                std::printf("first_paint_us=%lld frame_us=%lld cpu_us=%lld clock=%s\n",
                            static_cast<long long>(paint_us_), static_cast<long long>(frame_us),
                            static_cast<long long>(cpu_us), clock_.source());
                std::fflush(stdout);
                // VEDALIN_BENCH_SHOW_MS keeps the window open that long
                // after its figures, for a look at what was measured.
                QTimer::singleShot(qEnvironmentVariableIntValue("VEDALIN_BENCH_SHOW_MS"), this,
                                   [] { QCoreApplication::exit(0); });
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    LaunchClock clock_;
    qint64 paint_us_ = -1;
};

} // namespace vedalin::bench
