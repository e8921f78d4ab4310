#pragma once

#include <QApplication>
#include <QEvent>
#include <QStringList>
#include <chrono>
#include <list>
#include <vector>

class QObject;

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
    // When the last delivery ended.
    Clock::time_point last_end{};

    Seconds total() const;
    Seconds slowest() const;
    Seconds mean() const;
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

    // The texts of the boxes closed since the last call, and forgets them.
    QStringList takeClosedBoxes();
    // The same as a problem to report; empty when no box was shown.
    QString closedBoxesProblem();

    static TimedApplication& instance();

    bool notify(QObject* receiver, QEvent* event) override;

private:
    void closeBox(QObject* box);

    std::list<EventWatch> watches_;
    QStringList closed_boxes_;
};

// Runs the event loop until done() holds, for at most the given time;
// whether it came to hold.
template <typename Done>
bool processEventsUntil(Done done, Seconds limit = std::chrono::seconds(2)) {
    const Clock::time_point until = Clock::now() + std::chrono::duration_cast<Clock::duration>(limit);
    while (!done()) {
        if (Clock::now() > until) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Runs the event loop until nothing is left to do now.
void processPendingEvents();

} // namespace vedalin::bench
