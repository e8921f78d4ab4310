#pragma once

// What the desk's tests do as a teacher does it: find a control by the
// name a screen reader gives it, scroll it into view, click it where it is
// drawn, type into it, and answer a file dialog by typing the path.

#include "on_screen.h"
#include "type_text.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <cstdlib>
#include <gtest/gtest.h>
#include <ostream>

// A text in a failure as it reads.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace vedalin::testing {

// The control of that accessible name under root; a failure when there is
// none or more than one.
template <class Widget = QWidget> Widget* named(QWidget* root, const QString& name) {
    Widget* found = nullptr;
    int count = 0;
    for (Widget* w : root->findChildren<Widget*>()) {
        if (w->accessibleName() == name) {
            found = w;
            ++count;
        }
    }
    EXPECT_EQ(count, 1) << "controls named „" << name.toStdString() << "“";
    return found;
}

// The text of a label as the teacher reads it, empty when it is not shown.
inline QString shownText(const QLabel* label) {
    return label != nullptr && label->isVisible() ? label->text() : QString();
}

// Scrolls the page that holds the widget until it shows, as the teacher
// scrolls to it.
inline void bringIntoView(QWidget* widget) {
    // The page laid out as it is now first: a field just made has its place
    // once its layout, then its page's, then the scroll bars' have run.
    constexpr int layoutRounds = 3;
    for (int i = 0; i < layoutRounds; ++i) {
        QApplication::processEvents();
    }
    for (QWidget* w = widget->parentWidget(); w != nullptr; w = w->parentWidget()) {
        if (auto* scroll = qobject_cast<QScrollArea*>(w)) {
            scroll->ensureWidgetVisible(widget);
        }
    }
    QApplication::processEvents();
}

// A click in the middle of the widget, once it is in view.
inline void clickOn(QWidget* widget) {
    bringIntoView(widget);
    clickAt(onScreen(widget));
}

// Types text a character at a time, each to whatever has the keyboard
// then (a key that opens an editor in a table sends the rest into it).
inline void typeToFocus(const QString& text) {
    for (const QChar c : text) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr) << "nothing has the keyboard";
        QTest::sendKeyEvent(QTest::Click, focused, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// A click on a check box's box, where a person clicks it.
inline void clickCheckBox(QCheckBox* box) {
    bringIntoView(box);
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    const QRect indicator =
        box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    clickAt(box->mapToGlobal(indicator.center()));
}

// Clicks into a field, selects what it holds and types over it.
inline void typeOver(QWidget* field, const QString& text) {
    clickOn(field);
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
    typeToFocus(text);
}

// Opens a list of choices with the keyboard (F4), moves by steps (down for
// more than 0, up for less) and takes the choice with Enter, as the teacher
// picks one; a single choice made, whatever lies between.
inline void chooseInList(QComboBox* combo, int steps) {
    bringIntoView(combo);
    combo->setFocus(Qt::TabFocusReason);
    QTest::keyClick(combo, Qt::Key_F4);
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr) << "the list did not open";
    QWidget* list = popup->focusWidget() != nullptr ? popup->focusWidget() : popup;
    for (int i = 0; i < std::abs(steps); ++i) {
        QTest::keyClick(list, steps > 0 ? Qt::Key_Down : Qt::Key_Up);
    }
    QTest::keyClick(list, Qt::Key_Return);
    // The list goes once its choice has flashed; then the window system
    // gives the window back the keyboard (the offscreen platform leaves
    // that to the program).
    EXPECT_TRUE(QTest::qWaitFor([popup] { return !popup->isVisible(); }));
    QWindow* window = combo->window()->windowHandle();
    window->requestActivate();
    EXPECT_TRUE(QTest::qWaitFor([window] { return QGuiApplication::focusWindow() == window; }));
}

// The next file dialog gets a name typed into its name field and Enter,
// the completion list that typing opens closed first with Escape, as a
// teacher closes it. A file is typed by its name, in the folder the dialog
// opens in (the dialog must open there); a folder by its whole path.
inline void answerFileDialog(const QString& path) {
    whenABoxIsUp([path](QWidget* box) {
        auto* dialog = qobject_cast<QFileDialog*>(box);
        ASSERT_NE(dialog, nullptr) << "not a file dialog: " << box->metaObject()->className();
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        const QFileInfo file(path);
        QString typed = path;
        if (!file.isDir()) {
            EXPECT_EQ(dialog->directory().absolutePath(), file.absolutePath())
                << "the dialog opens elsewhere";
            typed = file.fileName();
        }
        name->setFocus();
        QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
        typeText(name, typed);
        if (QWidget* completion = QApplication::activePopupWidget()) {
            QTest::keyClick(completion, Qt::Key_Escape);
        }
        QTest::keyClick(name, Qt::Key_Return);
        if (dialog->isVisible()) {
            ADD_FAILURE() << "the dialog did not take " << typed.toStdString();
            dialog->reject();
        }
    });
}

} // namespace vedalin::testing
