#pragma once

#include <QApplication>
#include <QEvent>
#include <QStringList>
#include <chrono>
#include <list>
#include <map>
#include <string>
#include <vector>

class QMessageBox;

namespace vedalin::bench {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

// The deliveries of one kind of event to one object, each timed from the
// moment Qt hands it over until the receiver and everything it did inside
// (nested events included) have returned.
struct EventWatch {
    const QObject* receiver = nullptr;
    QEvent::Type type = QEvent::None;
    std::vector<Seconds> times;
    // When each delivery began, and when the last one ended.
    std::vector<Clock::time_point> begins;
    Clock::time_point last_end{};
};

// The application of the window's benchmarks. Qt sends every event through
// notify, so it is the one place that sees where a widget's paint or a whole
// frame begins and ends; the benchmarks tell it which deliveries to time.
//
// The benchmarks drive the production host, whose message boxes wait for a
// click: a box that shows up is closed at once (answered as Escape) and its
// text kept, so that a script gone wrong ends with an error, not a hang.
class TimedApplication : public QApplication {
public:
    TimedApplication(int& argc, char** argv);

    // Starts timing the deliveries of this event type to this receiver; the
    // watch lives until stopWatching().
    EventWatch& watch(const QObject* receiver, QEvent::Type type);
    void stopWatching();

    // Paint time by widget, to see where a frame's time goes: while counting,
    // every widget's paint is timed and added to its name's sum (its object
    // name, or its class in the nearest named widget around it). Painting a
    // widget does not paint its children inside it, so the sums add up to
    // the widgets' part of the frames (the rest is the backgrounds that
    // widgets fill themselves and the flush).
    void countPaints(bool on) { counting_paints_ = on; }
    void clearPaints() { paints_by_widget_.clear(); }
    const std::map<QString, Seconds>& paintsByWidget() const { return paints_by_widget_; }

    // The texts of the boxes closed since the last call, and forgets them.
    QStringList takeClosedBoxes();
    // The same as a problem to report; empty when no box was shown.
    QString closedBoxesProblem();

    static TimedApplication& instance();

    bool notify(QObject* receiver, QEvent* event) override;

private:
    void closeBox(QMessageBox* box);

    std::list<EventWatch> watches_;
    QStringList closed_boxes_;
    bool counting_paints_ = false;
    std::map<QString, Seconds> paints_by_widget_;
};

// Runs the event loop until done() holds, for at most the given time;
// whether it came to hold.
template <typename Done>
bool processEventsUntil(Done done, Seconds limit = std::chrono::seconds(2)) {
    const Clock::time_point until =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(limit);
    while (!done()) {
        if (Clock::now() > until) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Runs the event loop over what is waiting now and what that posts (a
// frame's update request, a zero timer).
void processPendingEvents();

// With VEDALIN_BENCH_PAINTS set in the environment, the paints of a
// benchmark's timed parts (between resume and pause) by widget, as
// milliseconds a frame, the widgets that took most first; printed to
// standard error by printPaintCensuses, of each benchmark its last run (the
// one reported; the runs before it find how many iterations to make).
// Without it, nothing.
class PaintCensus {
public:
    explicit PaintCensus(std::string benchmark);
    ~PaintCensus();

    void resume();
    void pause();
    void addFrames(long long frames) { frames_ += frames; }

private:
    std::string benchmark_;
    bool enabled_;
    long long frames_ = 0;
};

void printPaintCensuses();

} // namespace vedalin::bench
