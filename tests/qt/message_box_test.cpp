// Message boxes as the student sees them: buttons, icon, default button, and
// their captions in Bulgarian.
#include "app/qt_host.h"
#include "messages/message_catalogue.h"
#include "widgets/message_box.h"
#include "without_translation.h"

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <gtest/gtest.h>
#include <optional>

using namespace vedalin;
using namespace vedalin::qt;
using vedalin::testing::WithoutQtTranslation;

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

// Reads the open box and answers it with a key.
BoxSeen seenAndAnswered(Qt::Key key) {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) {
        ADD_FAILURE() << "no box is open";
        return {};
    }
    BoxSeen seen{box->windowTitle(),
                 box->text(),
                 box->defaultButton() ? box->defaultButton()->text() : QString(),
                 {}};
    for (QAbstractButton* button : box->buttons()) {
        seen.captions << button->text();
    }
    seen.captions.sort();
    QTest::keyClick(box, key);
    return seen;
}

MessageButton answerWithKey(QtHost& host, BoxStyle style, Qt::Key key, BoxSeen& seen) {
    QTimer::singleShot(0, [&] { seen = seenAndAnswered(key); });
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
// by the program itself): the host's boxes and the boxes shown before the
// window exists (the content-missing and test-folder boxes).
TEST(QtHostMessageBox, ButtonsSpeakBulgarian) {
    QtHost host;
    for (const bool translated : {true, false}) {
        std::optional<WithoutQtTranslation> untranslated;
        if (!translated) {
            untranslated.emplace();
            ASSERT_TRUE(untranslated->tookOne()) << "qtbase_bg is installed with the program";
        }
        BoxSeen seen;
        answerWithKey(host, yesNoDefaultNo, Qt::Key_Escape, seen);
        EXPECT_EQ(seen.captions, (QStringList{QStringLiteral("&Да"), QStringLiteral("&Не")}))
            << translated;
        EXPECT_EQ(seen.focused, QStringLiteral("&Не"));
        answerWithKey(host, okBox, Qt::Key_Return, seen);
        EXPECT_EQ(seen.captions, QStringList{QStringLiteral("Добре")}) << translated;

        QTimer::singleShot(0, [&] { seen = seenAndAnswered(Qt::Key_Return); });
        EXPECT_EQ(showMessageBox(nullptr, QStringLiteral("текст"), messageTitle, stopBox),
                  MessageButton::Ok);
        EXPECT_EQ(seen.captions, QStringList{QStringLiteral("Добре")}) << translated;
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

TEST(MessageBoxPlace, ABoxStandsInTheMiddleOfItsWindowOrOfTheScreen) {
    // Before the window is shown: no window at all (the test folder's
    // check), and the window that exists but is not on the screen yet (a
    // start-up message of the engine); the middle of the screen. During the
    // test, over the window, away from the screen's middle here: its middle.
    QWidget hidden_window;
    hidden_window.resize(640, 480);
    QWidget shown_window;
    shown_window.setGeometry(40, 30, 600, 400);
    shown_window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown_window));
    const QPoint screen_middle = QGuiApplication::primaryScreen()->availableGeometry().center();
    const struct {
        QWidget* parent;
        QPoint middle;
    } cases[] = {{nullptr, screen_middle},
                 {&hidden_window, screen_middle},
                 {&shown_window, shown_window.frameGeometry().center()}};
    for (const auto& c : cases) {
        QRect placed;
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            ASSERT_NE(box, nullptr);
            placed = box->frameGeometry();
            QTest::keyClick(box, Qt::Key_Return);
        });
        showMessageBox(c.parent, QStringLiteral("Липсва конфигурационен файл"),
                       QStringLiteral("Ведалин"), stopBox);
        EXPECT_LE((placed.center() - c.middle).manhattanLength(), 2)
            << (c.parent != nullptr) << " at " << placed.x() << "," << placed.y() << " "
            << placed.width() << "x" << placed.height();
    }
}
