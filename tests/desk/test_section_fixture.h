#pragma once

// The desk's window with "Тест" in front, on the offscreen platform, driven
// as a teacher drives it: clicks where its controls are drawn, keys to the
// focused widget, Qt's own file dialogs answered by typing into them.

#include "desk_context.h"
#include "desk_window.h"
#include "on_screen.h"
#include "question_editor.h"
#include "question_preview.h"
#include "sections.h"
#include "test_page.h"
#include "type_text.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCompleter>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace vedalin::testing {

// How long the desk's work may take in a test: opening, checking, packing.
inline constexpr int workTimeoutMs = 60000;

// Types a path into Qt's file dialog that the next action opens, and
// presses Enter there; then what comes after it (a box it leads to).
inline void answerFileDialog(const QString& path, std::function<void()> then = {}) {
    whenABoxIsUp([path, then](QWidget* box) {
        auto* dialog = qobject_cast<QFileDialog*>(box);
        ASSERT_NE(dialog, nullptr) << "not a file dialog: " << box->metaObject()->className();
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        // The dialog has the keyboard, as it has on a desktop once it is up
        // (the offscreen platform makes no window active by itself): what is
        // typed stays as typed.
        dialog->activateWindow();
        QApplication::setActiveWindow(dialog);
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
        name->setFocus();
        name->selectAll();
        typeText(name, path);
        if (then) {
            then();
        }
        // The keyboard is the completion list's while it is up (it grabs it
        // where the window system lets it): Enter goes there, as it would.
        QWidget* list = name->completer() != nullptr ? name->completer()->popup() : nullptr;
        QTest::keyClick(list != nullptr && list->isVisible() ? list : name, Qt::Key_Return);
        if (dialog->isVisible()) {
            QTest::keyClick(name, Qt::Key_Return);
        }
    });
}

// The button of the next message box clicked where it is drawn, once the box
// is up (a file dialog that comes first is left to its own answer).
inline void answerBox(QMessageBox::StandardButton which, QString* text = nullptr) {
    constexpr int pollMs = 10;
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [which, text, poll] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) {
            QTimer::singleShot(pollMs, *poll);
            return;
        }
        if (text != nullptr) {
            *text = box->text();
        }
        QAbstractButton* button = box->button(which);
        EXPECT_NE(button, nullptr) << box->text().toStdString();
        if (button != nullptr) {
            clickAt(onScreen(button));
        }
        *poll = nullptr; // the copy running now keeps what it needs
    };
    QTimer::singleShot(pollMs, *poll);
}

class TestDesk : public ::testing::Test {
protected:
    TestDesk() : window(makeSections(context)) {
        // The size of a teacher's small screen, 1366 x 768 (the offscreen
        // screen is smaller; what lies past its edge is still reached).
        window.resize(1366, 740);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        giveKeyboardBack();
        EXPECT_TRUE(window.showSection(QStringLiteral("Тест")));
        page = window.findChild<vedalin::desk::TestPage*>();
    }

    // The button of that accessible name where the page draws it.
    QPushButton* button(const QString& name) const {
        for (QPushButton* b : page->findChildren<QPushButton*>()) {
            if (b->accessibleName() == name) {
                return b;
            }
        }
        ADD_FAILURE() << "no button " << name.toStdString();
        return nullptr;
    }
    // A click where the widget is drawn; a dialog it opened and that closed
    // again gives the keyboard back to the window, as a desktop gives it.
    void click(QWidget* widget) {
        clickAt(onScreen(widget));
        giveKeyboardBack();
    }
    // What a key goes to: the widget with the keyboard, or the window.
    QWidget* keyboard() {
        giveKeyboardBack();
        if (QWidget* focused = QApplication::focusWidget()) {
            return focused;
        }
        return window.focusWidget() != nullptr ? window.focusWidget() : &window;
    }
    void giveKeyboardBack() {
        // The offscreen platform activates no window by itself; the widgets'
        // own activation is what the keyboard follows.
        if (QApplication::activeModalWidget() == nullptr &&
            QApplication::activeWindow() != &window) {
            QApplication::setActiveWindow(&window);
        }
    }

    // A bank or a folder opened by its path typed into the dialog of
    // "Отвори…", and the check that follows it done.
    void openTyped(const QString& path, std::function<void()> then = {}) {
        answerFileDialog(path, std::move(then));
        click(button(QStringLiteral("Отвори въпросник или тест")));
        waitForWork();
    }
    void waitForWork() {
        EXPECT_TRUE(QTest::qWaitFor([this] { return !page->busy(); }, workTimeoutMs));
        QCoreApplication::processEvents();
        giveKeyboardBack();
    }

    // A row of a list clicked where it is drawn.
    void clickRow(QTableView* view, int row, int column = 1) const {
        const QModelIndex index = view->model()->index(row, column);
        view->scrollTo(index);
        clickAt(view->viewport()->mapToGlobal(view->visualRect(index).center()));
    }
    QString cell(QTableView* view, int row, int column) const {
        return view->model()->index(row, column).data().toString();
    }

    QTemporaryDir lab;
    vedalin::desk::DeskContext context{lab.path()};
    vedalin::desk::DeskWindow window;
    vedalin::desk::TestPage* page = nullptr;
};

} // namespace vedalin::testing
