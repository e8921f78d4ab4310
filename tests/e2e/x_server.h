#pragma once

#include "screenshot.h"

#include <QProcess>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>

namespace vedalin::e2e {

// An X window id as the X tools print it.
using WindowId = qulonglong;

// Makes what the process starts end with it, also when it is killed (a test
// that runs over its time): the X server, the window manager, the program.
void endWithThisProcess(QProcess& child);

// A virtual X server of the test's own: Xvfb on a display it picks itself,
// 1280 x 1024 (or the screen size given) at 24 bits, with a Bulgarian
// keyboard layout (every Cyrillic
// letter a student types has a key of its own, so xdotool never remaps a key
// while the program reads it). The X tools run against it: xdotool types and
// clicks, xprop reads what the window system holds, import takes pictures.
// Stops what it started when it goes.
class XServer {
public:
    static constexpr int screenWidth = 1280;
    static constexpr int screenHeight = 1024;

    explicit XServer(QSize screen = QSize(screenWidth, screenHeight));
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // Empty when the server runs; otherwise why it could not be started.
    QString failure() const { return failure_; }
    QProcessEnvironment environment() const;

    // Starts the window manager openbox and waits until it manages the
    // screen; false when it could not.
    bool startWindowManager();

    // An X tool's standard output; a tool that fails or hangs fails the test.
    QString run(const QString& program, const QStringList& arguments) const;
    // xdotool with these arguments: keys, text, pointer moves and clicks.
    void xdotool(const QStringList& arguments) const { run(QStringLiteral("xdotool"), arguments); }
    // Types the text; letters of the Bulgarian layout only.
    void type(const QString& text) const;
    void keys(const QStringList& names) const;
    void click(QPoint at) const;
    // Drags from one point to another with Alt held, the window manager's
    // gesture to move (left button) or resize (right button) a window.
    void altDrag(QPoint from, QPoint to, int button) const;

    // The windows of the program and of the teacher's desk that are on the
    // screen now.
    QList<WindowId> visibleWindows() const;
    // A property of a window as xprop prints it, the part after " = ";
    // empty when the window does not have it.
    QString property(WindowId window, const QString& name) const;
    // A text property (_NET_WM_NAME, WM_NAME) decoded.
    QString textProperty(WindowId window, const QString& name) const;
    // The window's place on the screen, inside the window manager's frame;
    // empty when the window is not on the screen (not mapped, or gone).
    QRect geometry(WindowId window) const;

    // The program's window whose _NET_WM_NAME is the title, once it is on
    // the screen; nullopt when none comes.
    std::optional<WindowId> waitForWindow(const QString& title) const;
    // Another of the program's windows than this one, once it is on the
    // screen (a menu that opens over the window).
    std::optional<WindowId> waitForOtherWindow(WindowId window) const;
    bool waitUntilGone(WindowId window) const;
    bool waitForTitle(WindowId window, const QString& title) const;
    // Until the window has the keyboard.
    bool waitForFocus(WindowId window) const;

    Screenshot screenshot() const;
    // Screenshots until one shows what the test waits for: that one, or the
    // last one taken when none does in time (the test's checks of it then
    // say what is missing).
    Screenshot waitForScreen(const std::function<bool(const Screenshot&)>& shows) const;
    // The screen once the window is drawn where it stands: on the screen
    // whole, at the same place and size before and after the screenshot,
    // and its bottom corners in the colour of its background. Until its
    // first drawing a window shows what was there before it.
    Screenshot waitForDrawn(WindowId window, Rgb background) const;

    QSize screenSize() const { return screen_; }

private:
    QSize screen_;
    QString display_;
    QString failure_;
    std::unique_ptr<QProcess> xvfb_;
    std::unique_ptr<QProcess> window_manager_;
    QTemporaryDir window_manager_home_;
};

} // namespace vedalin::e2e
