#include "timed_application.h"

#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>

namespace vedalin::bench {

TimedApplication::TimedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

TimedApplication& TimedApplication::instance() {
    return *static_cast<TimedApplication*>(QCoreApplication::instance());
}

EventWatch& TimedApplication::watch(const QObject* receiver, QEvent::Type type) {
    watches_.push_back({receiver, type, {}, {}, {}});
    return watches_.back();
}

void TimedApplication::stopWatching() {
    watches_.clear();
}

namespace {

QString censusName(const QObject* widget) {
    if (!widget->objectName().isEmpty()) {
        return widget->objectName();
    }
    QString name = QString::fromLatin1(widget->metaObject()->className());
    for (const QObject* around = widget->parent(); around != nullptr; around = around->parent()) {
        if (!around->objectName().isEmpty()) {
            return name + QStringLiteral(" in ") + around->objectName();
        }
    }
    return name;
}

} // namespace

QStringList TimedApplication::takeClosedBoxes() {
    return std::exchange(closed_boxes_, {});
}

QString TimedApplication::closedBoxesProblem() {
    const QStringList boxes = takeClosedBoxes();
    return boxes.isEmpty() ? QString() : QStringLiteral("a box was shown: ") + boxes.join(u'|');
}

void TimedApplication::closeBox(QMessageBox* box) {
    closed_boxes_ << box->text();
    // Closing answers as Escape does.
    QTimer::singleShot(0, box, [box] { box->close(); });
}

bool TimedApplication::notify(QObject* receiver, QEvent* event) {
    if (event->type() == QEvent::Show) {
        if (auto* box = qobject_cast<QMessageBox*>(receiver)) {
            closeBox(box);
        }
    }
    EventWatch* timed = nullptr;
    for (EventWatch& w : watches_) {
        if (w.receiver == receiver && w.type == event->type()) {
            timed = &w;
            break;
        }
    }
    const bool census =
        counting_paints_ && event->type() == QEvent::Paint && receiver->isWidgetType();
    if (timed == nullptr && !census) {
        return QApplication::notify(receiver, event);
    }
    const Clock::time_point begin = Clock::now();
    const bool handled = QApplication::notify(receiver, event);
    const Clock::time_point end = Clock::now();
    if (timed != nullptr) {
        timed->begins.push_back(begin);
        timed->last_end = end;
        timed->times.push_back(end - begin);
    }
    if (census) {
        paints_by_widget_[censusName(receiver)] += end - begin;
    }
    return handled;
}

void processPendingEvents() {
    // What the first run posts, the second delivers.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

PaintCensus::PaintCensus(std::string benchmark)
    : benchmark_(std::move(benchmark)),
      enabled_(qEnvironmentVariableIsSet("VEDALIN_BENCH_PAINTS")) {
    TimedApplication::instance().clearPaints();
}

void PaintCensus::resume() {
    TimedApplication::instance().countPaints(enabled_);
}

void PaintCensus::pause() {
    TimedApplication::instance().countPaints(false);
}

namespace {

// The last census of each benchmark, by name, as it will be printed.
std::map<std::string, std::string>& censuses() {
    static std::map<std::string, std::string> by_benchmark;
    return by_benchmark;
}

} // namespace

PaintCensus::~PaintCensus() {
    TimedApplication& app = TimedApplication::instance();
    app.countPaints(false);
    if (!enabled_ || frames_ <= 0) {
        return;
    }
    std::vector<std::pair<QString, Seconds>> sums(app.paintsByWidget().begin(),
                                                  app.paintsByWidget().end());
    std::sort(sums.begin(), sums.end(),
              [](const auto& a, const auto& b) { return a.second > b.second; });
    Seconds all{};
    for (const auto& [name, took] : sums) {
        all += took;
    }
    const double per_frame = 1e3 / double(frames_);
    QString text = QStringLiteral("%1: paints %2 ms a frame over %3 frames\n")
                       .arg(QString::fromStdString(benchmark_))
                       .arg(all.count() * per_frame, 0, 'f', 3)
                       .arg(frames_);
    // The ones that matter: a hundredth of a millisecond a frame or more.
    constexpr double shownFrom = 0.01;
    for (const auto& [name, took] : sums) {
        if (took.count() * per_frame >= shownFrom) {
            text +=
                QStringLiteral("  %1 ms  %2\n").arg(took.count() * per_frame, 8, 'f', 3).arg(name);
        }
    }
    censuses()[benchmark_] = text.toStdString();
    app.clearPaints();
}

void printPaintCensuses() {
    for (const auto& [benchmark, text] : censuses()) {
        std::fputs(text.c_str(), stderr);
    }
}

} // namespace vedalin::bench
