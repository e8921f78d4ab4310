#pragma once

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>

namespace vedalin::testing {

// The mouse as a student moves it: an event at a point of the screen goes to
// whatever widget is there, found as the window system finds it, and while a
// button is held the widget that took the press gets the moves and the
// release (the mouse's grab). A widget that is covered, or that lets the
// mouse through, never sees the event.
class Mouse {
public:
    // The widget a click at the point lands on. A window larger than the
    // offscreen platform's screen reaches past its edge, where the platform
    // finds no window; there the window that holds the point is asked.
    static QWidget* under(QPoint global) {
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

    // A click of the left button at the point; the widget that took it.
    QWidget* click(QPoint global, Qt::KeyboardModifiers modifiers = {}) {
        QWidget* target = under(global);
        EXPECT_NE(target, nullptr) << "nothing at " << global.x() << "," << global.y();
        if (target != nullptr) {
            QTest::mouseClick(target, Qt::LeftButton, modifiers, target->mapFromGlobal(global));
        }
        return target;
    }

    // The left button pressed at the point, moved with it held, let go.
    QWidget* press(QPoint global) {
        grabber_ = under(global);
        EXPECT_NE(grabber_, nullptr) << "nothing at " << global.x() << "," << global.y();
        if (grabber_ != nullptr) {
            QTest::mousePress(grabber_, Qt::LeftButton, {}, grabber_->mapFromGlobal(global));
        }
        return grabber_;
    }
    void moveTo(QPoint global) {
        if (grabber_ != nullptr) {
            QTest::mouseMove(grabber_, grabber_->mapFromGlobal(global));
        }
    }
    void release(QPoint global) {
        if (grabber_ != nullptr) {
            QTest::mouseRelease(grabber_, Qt::LeftButton, {}, grabber_->mapFromGlobal(global));
        }
        grabber_ = nullptr;
    }

    // Notches of the wheel at the point, towards the student (down, positive)
    // or away (up, negative), with the keys held. The event goes to the
    // window at the point, as the window system sends it, and the window
    // gives it to the widget there, and that widget's parents when it passes
    // it on.
    static void wheel(QPoint global, int notches, Qt::KeyboardModifiers modifiers = {}) {
        constexpr int notch = 120;
        QWidget* target = under(global);
        EXPECT_NE(target, nullptr) << "nothing at " << global.x() << "," << global.y();
        if (target == nullptr) {
            return;
        }
        QWidget* window = target->window();
        QWheelEvent event(window->mapFromGlobal(global), global, QPoint(),
                          QPoint(0, -notches * notch), Qt::NoButton, modifiers, Qt::NoScrollPhase,
                          false);
        // Delivered as QTest delivers its mouse events: spontaneous, as from
        // the window system (sendEvent would make it the program's own).
        QSpontaneKeyEvent::setSpontaneous(&event);
        qApp->notify(window->windowHandle(), &event);
    }

private:
    QPointer<QWidget> grabber_;
};

// The middle of a widget on the screen.
inline QPoint middleOf(const QWidget* widget) {
    return widget->mapToGlobal(widget->rect().center());
}

} // namespace vedalin::testing
