#include "timed_application.h"

#include <QMessageBox>
#include <QTimer>
#include <algorithm>
#include <numeric>

namespace vedalin::bench {

Seconds EventWatch::total() const {
    return std::accumulate(times.begin(), times.end(), Seconds{});
}

Seconds EventWatch::slowest() const {
    return times.empty() ? Seconds{} : *std::max_element(times.begin(), times.end());
}

Seconds EventWatch::mean() const {
    return times.empty() ? Seconds{} : total() / double(times.size());
}

TimedApplication::TimedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

TimedApplication& TimedApplication::instance() {
    return *static_cast<TimedApplication*>(QCoreApplication::instance());
}

EventWatch& TimedApplication::watch(const QObject* receiver, QEvent::Type type) {
    watches_.push_back({receiver, type, {}, {}});
    return watches_.back();
}

void TimedApplication::stopWatching() {
    watches_.clear();
}

QStringList TimedApplication::takeClosedBoxes() {
    return std::exchange(closed_boxes_, {});
}

QString TimedApplication::closedBoxesProblem() {
    const QStringList boxes = takeClosedBoxes();
    return boxes.isEmpty() ? QString() : QStringLiteral("a box was shown: ") + boxes.join(u'|');
}

void TimedApplication::closeBox(QObject* box) {
    auto* message = qobject_cast<QMessageBox*>(box);
    closed_boxes_ << (message != nullptr ? message->text() : box->objectName());
    // Closing answers as Escape does.
    QTimer::singleShot(0, box, [message] { message->close(); });
}

bool TimedApplication::notify(QObject* receiver, QEvent* event) {
    if (event->type() == QEvent::Show && qobject_cast<QMessageBox*>(receiver) != nullptr) {
        closeBox(receiver);
    }
    EventWatch* timed = nullptr;
    for (EventWatch& w : watches_) {
        if (w.receiver == receiver && w.type == event->type()) {
            timed = &w;
            break;
        }
    }
    if (timed == nullptr) {
        return QApplication::notify(receiver, event);
    }
    const Clock::time_point begin = Clock::now();
    const bool handled = QApplication::notify(receiver, event);
    timed->last_end = Clock::now();
    timed->times.push_back(timed->last_end - begin);
    return handled;
}

void processPendingEvents() {
    // What the first run posts (the update request of a frame, a zero
    // timer), the second delivers.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

} // namespace vedalin::bench
