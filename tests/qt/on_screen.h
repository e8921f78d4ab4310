#pragma once

#include <QApplication>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace vedalin::testing {

// Input as it lands on the screen: a click goes to the window that is drawn
// at the point and, through it, to whatever widget is there (a box over the
// window takes it, or blocks it), not to a widget the test picks.

// The widget a mouse at this point of the screen reaches.
inline QWidget* widgetUnder(QPoint global) {
    return QApplication::widgetAt(global);
}

// A click of the button at a point of the screen. The press and release go
// through the window system's way in, so a right click also asks for a
// context menu, as a mouse's does.
inline void clickAt(QPoint global, Qt::MouseButton button = Qt::LeftButton) {
    QWidget* target = widgetUnder(global);
    ASSERT_NE(target, nullptr) << "nothing on the screen at " << global.x() << "," << global.y();
    QWidget* window = target->window();
    ASSERT_NE(window->windowHandle(), nullptr);
    QTest::mouseClick(window->windowHandle(), button, {}, window->mapFromGlobal(global));
}

// Where a widget shows on the screen: a point of it given relative to its
// top-left corner (its middle when none is given).
inline QPoint onScreen(const QWidget* widget, std::optional<QPoint> at = std::nullopt) {
    return widget->mapToGlobal(at.value_or(widget->rect().center()));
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
