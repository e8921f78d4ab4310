#include "x_server.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/prctl.h>

namespace vedalin::e2e {

namespace {

constexpr int startMs = 10000;
constexpr int toolMs = 15000;
constexpr int waitMs = 15000;
constexpr int pollMs = 50;

// Polls the condition until it holds or the time is up.
template <typename Condition> bool poll(Condition condition) {
    const QDeadlineTimer deadline(waitMs);
    while (!condition()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QThread::msleep(pollMs);
    }
    return true;
}

struct ToolRun {
    bool ok = false;
    QByteArray out;
    QString err;
};

ToolRun runTool(const QProcessEnvironment& env, const QString& program,
                const QStringList& arguments) {
    QProcess tool;
    tool.setProcessEnvironment(env);
    tool.start(program, arguments);
    if (!tool.waitForStarted(toolMs)) {
        return {false, {}, program + QStringLiteral(" cannot be started")};
    }
    if (!tool.waitForFinished(toolMs)) {
        tool.kill();
        tool.waitForFinished();
        return {false, {}, program + QStringLiteral(" did not end")};
    }
    return {tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0,
            tool.readAllStandardOutput(), QString::fromLocal8Bit(tool.readAllStandardError())};
}

void stop(QProcess* process) {
    if (process != nullptr && process->state() != QProcess::NotRunning) {
        process->terminate();
        if (!process->waitForFinished(startMs)) {
            process->kill();
            process->waitForFinished(startMs);
        }
    }
}

} // namespace

void endWithThisProcess(QProcess& child) {
    child.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

XServer::XServer(QSize screen) : screen_(screen), xvfb_(std::make_unique<QProcess>()) {
    endWithThisProcess(*xvfb_);
    // -displayfd: Xvfb picks a free display and says which on standard
    // output. -noreset keeps the keyboard layout when the last client goes.
    xvfb_->start(QStringLiteral("Xvfb"),
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                  QStringLiteral("0"),
                  QStringLiteral("%1x%2x24").arg(screen_.width()).arg(screen_.height()),
                  QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")});
    if (!xvfb_->waitForStarted(startMs)) {
        failure_ = QStringLiteral("Xvfb cannot be started: ") + xvfb_->errorString();
        return;
    }
    QByteArray number;
    const QDeadlineTimer deadline(startMs);
    while (!number.contains('\n') && !deadline.hasExpired() &&
           xvfb_->state() == QProcess::Running) {
        xvfb_->waitForReadyRead(pollMs);
        number += xvfb_->readAllStandardOutput();
    }
    if (!number.contains('\n')) {
        failure_ = QStringLiteral("Xvfb did not open a display: ") +
                   QString::fromLocal8Bit(xvfb_->readAllStandardError());
        stop(xvfb_.get());
        return;
    }
    display_ = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
    run(QStringLiteral("setxkbmap"), {QStringLiteral("-layout"), QStringLiteral("bg")});
}

XServer::~XServer() {
    stop(window_manager_.get());
    stop(xvfb_.get());
}

QProcessEnvironment XServer::environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display_);
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // xprop decodes window titles into the locale's characters.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    return env;
}

bool XServer::startWindowManager() {
    // Whatever openbox keeps of its own stays in the test's folders.
    QProcessEnvironment env = environment();
    env.insert(QStringLiteral("HOME"), window_manager_home_.path());
    window_manager_ = std::make_unique<QProcess>();
    endWithThisProcess(*window_manager_);
    window_manager_->setProcessEnvironment(env);
    window_manager_->start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    if (!window_manager_->waitForStarted(startMs)) {
        return false;
    }
    // A window manager that manages the screen says so on the root window.
    return poll([&] {
        return runTool(environment(), QStringLiteral("xprop"),
                       {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
            .out.contains("window id");
    });
}

QString XServer::run(const QString& program, const QStringList& arguments) const {
    const ToolRun tool = runTool(environment(), program, arguments);
    EXPECT_TRUE(tool.ok) << program.toStdString() << ' ' << arguments.join(u' ').toStdString()
                         << ": " << tool.err.toStdString();
    return QString::fromUtf8(tool.out);
}

void XServer::type(const QString& text) const {
    xdotool({QStringLiteral("type"), QStringLiteral("--"), text});
}

void XServer::keys(const QStringList& names) const {
    xdotool(QStringList{QStringLiteral("key")} + names);
}

void XServer::click(QPoint at) const {
    xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
             QStringLiteral("click"), QStringLiteral("1")});
}

void XServer::altDrag(QPoint from, QPoint to, int button) const {
    // The window manager follows a drag that moves in steps, not a jump.
    constexpr int steps = 3;
    const QString pause = QStringLiteral("0.1");
    const QString pressed = QString::number(button);
    QStringList arguments = {QStringLiteral("mousemove"),
                             QString::number(from.x()),
                             QString::number(from.y()),
                             QStringLiteral("keydown"),
                             QStringLiteral("alt"),
                             QStringLiteral("mousedown"),
                             pressed};
    for (int step = 1; step <= steps; ++step) {
        const QPoint at = from + (to - from) * step / steps;
        arguments << QStringLiteral("sleep") << pause << QStringLiteral("mousemove")
                  << QString::number(at.x()) << QString::number(at.y());
    }
    arguments << QStringLiteral("sleep") << pause << QStringLiteral("mouseup") << pressed
              << QStringLiteral("keyup") << QStringLiteral("alt");
    xdotool(arguments);
}

QList<WindowId> XServer::visibleWindows() const {
    // Finding nothing is an answer too (exit status 1).
    const ToolRun search =
        runTool(environment(), QStringLiteral("xdotool"),
                {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                 QStringLiteral("--class"), QStringLiteral("^vedalin(-desk)?$")});
    QList<WindowId> windows;
    for (const QByteArray& line : search.out.split('\n')) {
        bool ok = false;
        const WindowId id = line.trimmed().toULongLong(&ok);
        if (ok) {
            windows << id;
        }
    }
    return windows;
}

QString XServer::property(WindowId window, const QString& name) const {
    const ToolRun xprop =
        runTool(environment(), QStringLiteral("xprop"),
                {QStringLiteral("-id"), QString::number(window), QStringLiteral("-notype"), name});
    const QString out = QString::fromUtf8(xprop.out).trimmed();
    const QString prefix = name + QStringLiteral(" = ");
    return out.startsWith(prefix) ? out.mid(prefix.size()) : QString();
}

QString XServer::textProperty(WindowId window, const QString& name) const {
    const QString value = property(window, name);
    if (value.size() < 2 || !value.startsWith(u'"') || !value.endsWith(u'"')) {
        return {};
    }
    QString text;
    for (qsizetype i = 1; i + 1 < value.size(); ++i) {
        if (value[i] == u'\\' && i + 2 < value.size()) {
            ++i;
        }
        text += value[i];
    }
    return text;
}

QRect XServer::geometry(WindowId window) const {
    // xwininfo's absolute place: xdotool counts a reparenting window
    // manager's frame in twice.
    const ToolRun info = runTool(environment(), QStringLiteral("xwininfo"),
                                 {QStringLiteral("-id"), QString::number(window)});
    QHash<QString, QString> values;
    for (const QByteArray& line : info.out.split('\n')) {
        const QString text = QString::fromUtf8(line).trimmed();
        const qsizetype colon = text.indexOf(QLatin1String(": "));
        if (colon > 0) {
            values.insert(text.left(colon), text.mid(colon + 2));
        }
    }
    if (!info.ok || values.value(QStringLiteral("Map State")) != QLatin1String("IsViewable")) {
        return {};
    }
    return {values.value(QStringLiteral("Absolute upper-left X")).toInt(),
            values.value(QStringLiteral("Absolute upper-left Y")).toInt(),
            values.value(QStringLiteral("Width")).toInt(),
            values.value(QStringLiteral("Height")).toInt()};
}

std::optional<WindowId> XServer::waitForWindow(const QString& title) const {
    std::optional<WindowId> found;
    poll([&] {
        for (const WindowId window : visibleWindows()) {
            if (textProperty(window, QStringLiteral("_NET_WM_NAME")) == title) {
                found = window;
                return true;
            }
        }
        return false;
    });
    return found;
}

std::optional<WindowId> XServer::waitForOtherWindow(WindowId window) const {
    std::optional<WindowId> found;
    poll([&] {
        for (const WindowId other : visibleWindows()) {
            if (other != window) {
                found = other;
                return true;
            }
        }
        return false;
    });
    return found;
}

bool XServer::waitUntilGone(WindowId window) const {
    return poll([&] { return !visibleWindows().contains(window); });
}

bool XServer::waitForTitle(WindowId window, const QString& title) const {
    return poll([&] { return textProperty(window, QStringLiteral("_NET_WM_NAME")) == title; });
}

bool XServer::waitForFocus(WindowId window) const {
    return poll([&] {
        const ToolRun focus =
            runTool(environment(), QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")});
        return focus.out.trimmed().toULongLong() == window;
    });
}

Screenshot XServer::screenshot() const {
    const ToolRun import =
        runTool(environment(), QStringLiteral("import"),
                {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("-depth"),
                 QStringLiteral("8"), QStringLiteral("rgb:-")});
    EXPECT_TRUE(import.ok) << "import: " << import.err.toStdString();
    return {import.out, screen_.width(), screen_.height()};
}

Screenshot XServer::waitForScreen(const std::function<bool(const Screenshot&)>& shows) const {
    Screenshot shot;
    poll([&] {
        shot = screenshot();
        return !shot.isNull() && shows(shot);
    });
    return shot;
}

Screenshot XServer::waitForDrawn(WindowId window, Rgb background) const {
    const QRect screen(QPoint(0, 0), screen_);
    Screenshot shot;
    poll([&] {
        const QRect placed = geometry(window);
        shot = screenshot();
        return !placed.isEmpty() && screen.contains(placed) && geometry(window) == placed &&
               shot.pixel(placed.bottomLeft()) == background &&
               shot.pixel(placed.bottomRight()) == background;
    });
    return shot;
}

} // namespace vedalin::e2e
