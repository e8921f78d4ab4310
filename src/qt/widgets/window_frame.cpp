/*
 * Puts Motif hints on a window's X11 property over the connection Qt already holds, so the window
 * manager draws a border and title but offers no functions. Setting them when shown goes through a
 * one-shot event filter if the window is not yet exposed, and directly if it is. On a platform
 * other than xcb nothing is written.
 */
#include "widgets/window_frame.h"

#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace vedalin::qt {

namespace {

// _MOTIF_WM_HINTS as window managers read it: five 32-bit numbers.
struct MotifHints {
    uint32_t flags;
    uint32_t functions;
    uint32_t decorations;
    int32_t input_mode;
    uint32_t status;
};
constexpr uint32_t hintsFunctions = 1u << 0;
constexpr uint32_t hintsDecorations = 1u << 1;
// No function bit set: neither move, resize, minimise, maximise nor close.
constexpr uint32_t noFunctions = 0;
constexpr uint32_t decorBorder = 1u << 1;
constexpr uint32_t decorTitle = 1u << 3;

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    // The 0 asks the server to create the name if it is not yet known, so XCB_ATOM_NONE comes back
    // only when the request fails.
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t result = reply != nullptr ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return result;
}

// Sets the frame at the window's first exposure, then goes.
class FrameOnFirstExposure : public QObject {
public:
    // As a child of the handle, the filter goes with it even if no exposure ever comes.
    FrameOnFirstExposure(QWidget* window, QWindow* handle) : QObject(handle), window_(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        // Expose events also come when a window stops being exposed, hence the second test.
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            fixWindowFrame(window_);
            // Deleted later, since this object's own method is still running.
            deleteLater();
        }
        return false;
    }

private:
    QWidget* window_;
};

} // namespace

void fixWindowFrame(QWidget* window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (QGuiApplication::platformName() != QLatin1String("xcb") || x11 == nullptr ||
        x11->connection() == nullptr) {
        return;
    }
    xcb_connection_t* connection = x11->connection();
    const xcb_atom_t hints_atom = atom(connection, "_MOTIF_WM_HINTS");
    if (hints_atom == XCB_ATOM_NONE) {
        return;
    }
    // flags is 1 | 2 = 3, marking functions and decorations as the fields to read; decorations is
    // 2 | 8 = 10.
    const MotifHints hints{hintsFunctions | hintsDecorations, noFunctions, decorBorder | decorTitle,
                           0, 0};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()),
                        hints_atom, hints_atom, 32, 5, &hints);
    // xcb buffers requests, so without this the change could wait unsent.
    xcb_flush(connection);
}

void fixWindowFrameWhenShown(QWidget* window) {
    // Called for its effect: it creates the native window, which windowHandle() needs.
    window->winId();
    QWindow* handle = window->windowHandle();
    if (handle == nullptr) {
        return;
    }
    if (handle->isExposed()) {
        fixWindowFrame(window);
        return;
    }
    handle->installEventFilter(new FrameOnFirstExposure(window, handle));
}

} // namespace vedalin::qt
