#pragma once

#include <functional>

class QSocketNotifier;

namespace vedalin::qt {

// Turns the operating system's requests to end the program (SIGINT from
// Ctrl+C, SIGTERM at a shutdown, SIGHUP when the terminal goes) into a call on
// the event thread, between events, instead of the sudden end they would be.
// One watcher per program.
class SignalWatcher {
public:
    explicit SignalWatcher(std::function<void(int signal)> on_signal);
    ~SignalWatcher();
    SignalWatcher(const SignalWatcher&) = delete;
    SignalWatcher& operator=(const SignalWatcher&) = delete;

private:
    std::function<void(int)> on_signal_;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace vedalin::qt
