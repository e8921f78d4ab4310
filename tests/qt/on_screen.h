#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QMenuBar>
#include <QPointer>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace vedalin::testing {

// Input as it lands on the screen: a click goes to the window that is drawn
// at the point and, through it, to whatever widget is there (a box over the
// window takes it, or blocks it), not to a widget the test picks. While a
// button is held the widget that took the press gets the moves and the
// release (the mouse's grab).

// The widget a mouse at this point of the screen reaches. A window larger
// than the offscreen platform's screen reaches past its edge, where the
// platform finds no window; there the window that holds the point is asked.
inline QWidget* widgetUnder(QPoint global) {
    if (QWidget* found = QApplication::widgetAt(global)) {
        return found;
    }
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->geometry().contains(global)) {
            QWidget* child = window->childAt(window->mapFromGlobal(global));
            return child != nullptr ? child : window;
        }
    }
    return nullptr;
}

// The window drawn at the point, which the window system gives the mouse's
// events; a failure when there is none.
inline QWindow* windowUnder(QPoint global) {
    QWidget* target = widgetUnder(global);
    EXPECT_NE(target, nullptr) << "nothing on the screen at " << global.x() << "," << global.y();
    QWindow* window = target != nullptr ? target->window()->windowHandle() : nullptr;
    EXPECT_TRUE(target == nullptr || window != nullptr) << "a window without its handle";
    return window;
}

// A click of the button at a point of the screen. The press and release go
// through the window system's way in, so a right click also asks for a
// context menu, as a mouse's does.
inline void clickAt(QPoint global, Qt::MouseButton button = Qt::LeftButton) {
    if (QWindow* window = windowUnder(global)) {
        QTest::mouseClick(window, button, {}, window->mapFromGlobal(global));
    }
}

// A double click of the left button at a point of the screen: two clicks
// close enough in time that the window system takes the second for the
// second of a double click (two calls of clickAt are always two clicks).
inline void doubleClickAt(QPoint global) {
    if (QWindow* window = windowUnder(global)) {
        QTest::mouseDClick(window, Qt::LeftButton, {}, window->mapFromGlobal(global));
    }
}

// The left button pressed at a point of the screen and held: the moves and
// the release go to the window that took the press, as the window system
// sends them, and through it to the widget that took the press.
class HeldButton {
public:
    explicit HeldButton(QPoint global) : window_(windowUnder(global)) {
        if (window_ != nullptr) {
            QTest::mousePress(window_, Qt::LeftButton, {}, window_->mapFromGlobal(global));
        }
    }
    void moveTo(QPoint global) {
        if (window_ != nullptr) {
            QTest::mouseMove(window_, window_->mapFromGlobal(global));
        }
    }
    void releaseAt(QPoint global) {
        if (window_ != nullptr) {
            QTest::mouseRelease(window_, Qt::LeftButton, {}, window_->mapFromGlobal(global));
        }
        window_ = nullptr;
    }

private:
    QPointer<QWindow> window_;
};

// Notches of the wheel at the point, towards the student (down, positive)
// or away (up, negative), with the keys held. The event goes to the window
// at the point, as the window system sends it, and the window gives it to
// the widget there, and that widget's parents when it passes it on.
inline void wheelAt(QPoint global, int notches, Qt::KeyboardModifiers modifiers = {}) {
    constexpr int notch = 120;
    QWindow* window = windowUnder(global);
    if (window == nullptr) {
        return;
    }
    QWheelEvent event(window->mapFromGlobal(global), global, QPoint(), QPoint(0, -notches * notch),
                      Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    // Delivered as QTest delivers its mouse events: spontaneous, as from the
    // window system (sendEvent would make it the program's own).
    QSpontaneKeyEvent::setSpontaneous(&event);
    qApp->notify(window, &event);
}

// Where a person points at a widget: its middle, but a check box or a radio
// button that a layout stretched wider than its words takes a click only on
// its box and its words (the style's click area), so there.
inline QPoint aimedAt(const QWidget* widget) {
    const auto* button = qobject_cast<const QAbstractButton*>(widget);
    const bool checkBox = qobject_cast<const QCheckBox*>(widget) != nullptr;
    if (button == nullptr || (!checkBox && qobject_cast<const QRadioButton*>(widget) == nullptr)) {
        return widget->rect().center();
    }
    QStyleOptionButton option;
    option.initFrom(widget);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    const QRect area = widget->style()->subElementRect(
        checkBox ? QStyle::SE_CheckBoxClickRect : QStyle::SE_RadioButtonClickRect, &option, widget);
    return area.isValid() ? area.center() : widget->rect().center();
}

// Where a widget shows on the screen: a point of it given relative to its
// top-left corner (where a person points at it when none is given).
inline QPoint onScreen(const QWidget* widget, std::optional<QPoint> at = std::nullopt) {
    return widget->mapToGlobal(at.value_or(aimedAt(widget)));
}

// A click in the middle of a menu bar's item, as the student clicks it.
inline void clickMenuBarItem(QMenuBar* bar, QAction* item) {
    clickAt(bar->mapToGlobal(bar->actionGeometry(item).center()));
}

// Runs `step` inside the event loop of the box or dialog that the next
// action opens, once it is up, then returns to it.
inline void whenABoxIsUp(std::function<void(QWidget*)> step, int poll_ms = 10) {
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [step = std::move(step), poll_ms, poll] {
        if (QWidget* box = QApplication::activeModalWidget(); box != nullptr && box->isVisible()) {
            step(box);
            *poll = nullptr; // the copy running now keeps what it needs
            return;
        }
        QTimer::singleShot(poll_ms, *poll);
    };
    QTimer::singleShot(poll_ms, *poll);
}

} // namespace vedalin::testing
