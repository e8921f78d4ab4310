#include "app/signal_watcher.h"

#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace vedalin::qt {

namespace {

// The handler may only write to a descriptor; the event loop reads it.
int signal_pipe[2] = {-1, -1};
constexpr int watchedSignals[] = {SIGINT, SIGTERM, SIGHUP};

void onSignal(int number) {
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t written = ::write(signal_pipe[0], &byte, 1);
}

} // namespace

SignalWatcher::SignalWatcher(std::function<void(int)> on_signal)
    : on_signal_(std::move(on_signal)) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signal_pipe) != 0) {
        return;
    }
    notifier_ = new QSocketNotifier(signal_pipe[1], QSocketNotifier::Read);
    QObject::connect(notifier_, &QSocketNotifier::activated, [this] {
        unsigned char byte = 0;
        if (::read(signal_pipe[1], &byte, 1) == 1 && on_signal_) {
            on_signal_(byte);
        }
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int s : watchedSignals) {
        ::sigaction(s, &action, nullptr);
    }
}

SignalWatcher::~SignalWatcher() {
    for (int s : watchedSignals) {
        std::signal(s, SIG_DFL);
    }
    delete notifier_;
    for (int& fd : signal_pipe) {
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
    }
}

} // namespace vedalin::qt
