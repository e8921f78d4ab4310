// Message boxes as the student sees them: buttons, icon, default button, and
// their captions in Bulgarian.
#include "message_box.h"
#include "qt_host.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <gtest/gtest.h>

using namespace vedalin;
using namespace vedalin::qt;

TEST(MessageBoxStyle, ButtonsIconAndDefault) {
    const struct {
        BoxStyle style;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton default_button;
        QMessageBox::Icon icon;
    } cases[] = {
        {okBox, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::NoIcon},
        {stopBox, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Critical},
        {{BoxButtons::Ok, BoxIcon::None, BoxDefault::Second},
         QMessageBox::Ok,
         QMessageBox::Ok,
         QMessageBox::NoIcon},
        {{BoxButtons::Ok, BoxIcon::Stop, BoxDefault::Second},
         QMessageBox::Ok,
         QMessageBox::Ok,
         QMessageBox::Critical},
        {{BoxButtons::YesNo},
         QMessageBox::Yes | QMessageBox::No,
         QMessageBox::Yes,
         QMessageBox::NoIcon},
        {yesNoDefaultNo, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, QMessageBox::NoIcon},
    };
    for (const auto& c : cases) {
        QMessageBox box;
        applyMessageStyle(box, c.style);
        EXPECT_EQ(box.standardButtons(), c.buttons) << c.style.value();
        EXPECT_EQ(box.standardButton(box.defaultButton()), c.default_button) << c.style.value();
        EXPECT_EQ(box.icon(), c.icon) << c.style.value();
    }
}

namespace {

// What the box that the host opens showed, and the key that answered it.
struct BoxSeen {
    QString title;
    QString text;
    QString focused;
    QStringList captions;
};

MessageButton answerWithKey(QtHost& host, BoxStyle style, Qt::Key key, BoxSeen& seen) {
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen = {box->windowTitle(),
                box->text(),
                box->defaultButton() ? box->defaultButton()->text() : QString(),
                {}};
        for (QAbstractButton* button : box->buttons()) {
            seen.captions << button->text();
        }
        seen.captions.sort();
        QTest::keyClick(box, key);
    });
    return host.messageBox(QStringLiteral("ред 1\r\nред 2"), QStringLiteral("Ведалин"), style);
}

} // namespace

TEST(QtHostMessageBox, EnterAnswersTheDefaultButton) {
    QtHost host;
    BoxSeen seen;
    EXPECT_EQ(answerWithKey(host, yesNoDefaultNo, Qt::Key_Return, seen), MessageButton::No);
    EXPECT_EQ(seen.title, QStringLiteral("Ведалин"));
    EXPECT_EQ(seen.text, QStringLiteral("ред 1\nред 2"));
    EXPECT_EQ(answerWithKey(host, {BoxButtons::YesNo}, Qt::Key_Return, seen), MessageButton::Yes);
    EXPECT_EQ(answerWithKey(host, stopBox, Qt::Key_Return, seen), MessageButton::Ok);
    EXPECT_EQ(answerWithKey(host, yesNoDefaultNo, Qt::Key_Escape, seen), MessageButton::No);
}

// With Qt's Bulgarian translation, and without it (the captions are then set
// by the program itself).
TEST(QtHostMessageBox, ButtonsSpeakBulgarian) {
    QtHost host;
    const QList<QTranslator*> translators = qApp->findChildren<QTranslator*>();
    ASSERT_FALSE(translators.isEmpty()) << "qtbase_bg is installed with the program";
    for (const bool translated : {true, false}) {
        if (!translated) {
            for (QTranslator* t : translators) {
                QCoreApplication::removeTranslator(t);
            }
        }
        BoxSeen seen;
        answerWithKey(host, yesNoDefaultNo, Qt::Key_Escape, seen);
        EXPECT_EQ(seen.captions, (QStringList{QStringLiteral("&Да"), QStringLiteral("&Не")}))
            << translated;
        EXPECT_EQ(seen.focused, QStringLiteral("&Не"));
        answerWithKey(host, okBox, Qt::Key_Return, seen);
        EXPECT_EQ(seen.captions, QStringList{QStringLiteral("Добре")}) << translated;
    }
    for (QTranslator* t : translators) {
        QCoreApplication::installTranslator(t);
    }
}

TEST(QtHostMessageBox, StorageWarningIsAPlainOkBox) {
    QtHost host;
    BoxSeen seen;
    QMessageBox::StandardButtons buttons;
    QMessageBox::Icon icon = QMessageBox::Critical;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen.title = box->windowTitle();
        seen.text = box->text();
        buttons = box->standardButtons();
        icon = box->icon();
        QTest::keyClick(box, Qt::Key_Return);
    });
    host.storageWarning(
        QStringLiteral("Програмата работи коректно, само ако е инсталирана на твърд диск!"));
    EXPECT_EQ(seen.text,
              QStringLiteral("Програмата работи коректно, само ако е инсталирана на твърд диск!"));
    EXPECT_EQ(seen.title, QStringLiteral("Ведалин"));
    EXPECT_EQ(buttons, QMessageBox::Ok);
    EXPECT_EQ(icon, QMessageBox::NoIcon);
}
