#include "message_box.h"
#include "qt_host.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace vedalin;
using namespace vedalin::qt;

TEST(MessageBoxStyle, ButtonsIconAndDefault) {
    const struct {
        int style;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton default_button;
        QMessageBox::Icon icon;
    } cases[] = {
        {0, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::NoIcon},
        {16, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Critical},
        {256, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::NoIcon},
        {272, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Critical},
        {4, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, QMessageBox::NoIcon},
        {260, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, QMessageBox::NoIcon},
    };
    for (const auto& c : cases) {
        QMessageBox box;
        applyMessageStyle(box, c.style);
        EXPECT_EQ(box.standardButtons(), c.buttons) << c.style;
        EXPECT_EQ(box.standardButton(box.defaultButton()), c.default_button) << c.style;
        EXPECT_EQ(box.icon(), c.icon) << c.style;
    }
}

namespace {

// Presses a key in the box that the host opens, then reports what it showed.
struct BoxSeen {
    QString title;
    QString text;
    QString focused;
};

MessageButton answerWithKey(QtHost& host, int style, Qt::Key key, BoxSeen& seen) {
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen = {box->windowTitle(), box->text(),
                box->defaultButton() ? box->defaultButton()->text() : QString()};
        QTest::keyClick(box, key);
    });
    return host.messageBox(QStringLiteral("ред 1\r\nред 2"), QStringLiteral("Ведалин"), style);
}

} // namespace

TEST(QtHostMessageBox, EnterAnswersTheDefaultButton) {
    QtHost host;
    BoxSeen seen;
    EXPECT_EQ(answerWithKey(host, 260, Qt::Key_Return, seen), MessageButton::No);
    EXPECT_EQ(seen.title, QStringLiteral("Ведалин"));
    EXPECT_EQ(seen.text, QStringLiteral("ред 1\nред 2"));
    EXPECT_EQ(answerWithKey(host, 4, Qt::Key_Return, seen), MessageButton::Yes);
    EXPECT_EQ(answerWithKey(host, 16, Qt::Key_Return, seen), MessageButton::Ok);
    EXPECT_EQ(answerWithKey(host, 260, Qt::Key_Escape, seen), MessageButton::No);
}

TEST(QtHostMessageBox, StorageWarningIsAPlainOkBox) {
    QtHost host;
    QString text;
    QMessageBox::StandardButtons buttons;
    QMessageBox::Icon icon = QMessageBox::Critical;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        text = box->text();
        buttons = box->standardButtons();
        icon = box->icon();
        QTest::keyClick(box, Qt::Key_Return);
    });
    host.storageWarning(
        QStringLiteral("Програмата работи коректно, само ако е инсталирана на твърд диск!"));
    EXPECT_EQ(text,
              QStringLiteral("Програмата работи коректно, само ако е инсталирана на твърд диск!"));
    EXPECT_EQ(buttons, QMessageBox::Ok);
    EXPECT_EQ(icon, QMessageBox::NoIcon);
}
