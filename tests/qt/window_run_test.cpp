// A student takes the built-in test in the window: registers, answers with
// clicks, moves on and back.
#include "presentation/controls.h"
#include "window_fixture.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace vedalin;
using vedalin::qt::MainWindow;
using vedalin::testing::ScratchFolder;
using vedalin::testing::ScriptedHost;
using vedalin::testing::typeText;

namespace {

class WindowRun : public vedalin::testing::WindowFixture {
protected:
    WindowRun() {
        using enum Setting;
        // Authored order, going back, evaluation, hint, Cyrillic labels.
        open(QMap<Setting, int>{{GoingBack, 1},
                                {Evaluation, 1},
                                {MaySkip, 1},
                                {Help, 1},
                                {RegistrationRequired, 1},
                                {Hint, 1},
                                {OptionLabels, 7}});
    }

    void registerStudent() {
        typeText(widget<QLineEdit>(QStringLiteral("Text_Dru(0)")),
                 QStringLiteral("Петър Иванов Петров"));
        auto* number = widget<QComboBox>(QStringLiteral("klas(0)"));
        number->setCurrentIndex(6);
        auto* grade = widget<QComboBox>(QStringLiteral("klas(1)"));
        typeText(grade->lineEdit(), QStringLiteral("10в"));
    }
};

} // namespace

TEST_F(WindowRun, RegisterAnswerAndMove) {
    // Without a class the start is refused with message 4.
    typeText(widget<QLineEdit>(QStringLiteral("Text_Dru(0)")), QStringLiteral("Петър"));
    QTest::mouseClick(button(0), Qt::LeftButton);
    ASSERT_EQ(host_.shown.size(), 1u);
    EXPECT_EQ(host_.shown[0].text, QStringLiteral("Липсват пълни данни за име, клас и номер!"));
    EXPECT_EQ(button(0)->text(), QStringLiteral("Въведи"));

    registerStudent();
    QTest::mouseClick(button(0), Qt::LeftButton);
    ASSERT_EQ(host_.shown.size(), 1u);
    EXPECT_EQ(window_->windowTitle(), content_.item(Family::List_awtori, 0, 1));
    EXPECT_EQ(boxText(0), QStringLiteral(" 1. ") + content_.item(Family::Text_wyp, 1, 1));
    EXPECT_EQ(boxText(1), QStringLiteral(" А.  ") + content_.item(Family::Distrak, 1, 1));
    EXPECT_EQ(widget<QLineEdit>(QStringLiteral("Text_Dru(1)"))->text(), QStringLiteral("№1/1/23"));
    EXPECT_FALSE(widget<QLineEdit>(QStringLiteral("Text_Dru(0)"))->isEnabled());
    EXPECT_EQ(widget<QComboBox>(QStringLiteral("klas(0)"))->currentText(), QStringLiteral(" 7"));
    EXPECT_EQ(widget<QComboBox>(QStringLiteral("klas(1)"))->currentText(), QStringLiteral("10в"));
    EXPECT_FALSE(widget<QComboBox>(QStringLiteral("klas(1)"))->isEnabled());
    EXPECT_FALSE(widget<QLineEdit>(QStringLiteral("Text_Dru(4)"))->isVisible());
    EXPECT_TRUE(button(5)->isVisible());
    EXPECT_TRUE(option(1)->isEnabled());
    EXPECT_FALSE(option(4)->isVisible());

    QTest::mouseClick(option(2), Qt::LeftButton);
    EXPECT_TRUE(option(2)->isChecked());
    QTest::mouseClick(option(3), Qt::LeftButton);
    EXPECT_TRUE(option(3)->isChecked());
    EXPECT_FALSE(option(2)->isChecked());
    // A click on the chosen option keeps it chosen.
    QTest::mouseClick(option(3), Qt::LeftButton);
    EXPECT_TRUE(option(3)->isChecked());
    EXPECT_EQ(engine().state().sheet.given_answer[1], 3);
    EXPECT_EQ(engine().state().sheet.attempts[1], 3);

    QTest::mouseClick(button(4), Qt::LeftButton);
    EXPECT_EQ(boxText(0), QStringLiteral(" 2. ") + content_.item(Family::Text_wyp, 2, 1));
    EXPECT_FALSE(option(3)->isChecked());
    QTest::mouseClick(button(3), Qt::LeftButton);
    EXPECT_EQ(boxText(0), QStringLiteral(" 1. ") + content_.item(Family::Text_wyp, 1, 1));
    EXPECT_TRUE(option(3)->isChecked());
    // Answered and evaluated: locked when shown again.
    EXPECT_FALSE(option(1)->isEnabled());
    EXPECT_EQ(widget<QLineEdit>(QStringLiteral("Text_Dru(1)"))->text(), QStringLiteral("№1/2/23"));
}

TEST_F(WindowRun, HintUnderlinesAndDisablesASlot) {
    registerStudent();
    QTest::mouseClick(button(0), Qt::LeftButton);
    host_.answers = {MessageButton::Yes};
    QTest::mouseClick(button(5), Qt::LeftButton);
    ASSERT_EQ(host_.shown.size(), 1u);
    int removed = 0;
    for (int k = 1; k <= 3; ++k) {
        if (!option(k)->isEnabled()) {
            removed = k;
            EXPECT_TRUE(
                widget<QPlainTextEdit>(QStringLiteral("Text_otg(%1)").arg(k))->font().underline());
        }
    }
    EXPECT_NE(removed, 0);
    EXPECT_FALSE(button(5)->isEnabled());
}

TEST_F(WindowRun, KeyboardRegistration) {
    auto* name = widget<QLineEdit>(QStringLiteral("Text_Dru(0)"));
    name->setFocus();
    EXPECT_EQ(name->nextInFocusChain(), window_->widget(QStringLiteral("klas(0)")));
    QWidget* after_number = window_->widget(QStringLiteral("klas(0)"));
    QWidget* next = after_number->nextInFocusChain();
    // The combo box's own line edit may come between them.
    while (next != nullptr && next->parentWidget() == after_number) {
        next = next->nextInFocusChain();
    }
    EXPECT_EQ(next, window_->widget(QStringLiteral("klas(1)")));
    registerStudent();
    button(0)->setFocus();
    QTest::keyClick(button(0), Qt::Key_Return);
    EXPECT_EQ(engine().navigator().position(), 1);
}

TEST_F(WindowRun, AnsweringWithTheKeyboard) {
    registerStudent();
    // The letters typed into the registration reached the boxes, not the
    // answers.
    EXPECT_EQ(engine().screen().Text_Dru[NameBox].text, QStringLiteral("Петър Иванов Петров"));
    button(0)->setFocus();
    QTest::keyClick(button(0), Qt::Key_Return);
    ASSERT_EQ(engine().navigator().position(), 1);
    // Cyrillic labels: "Б" chooses slot 2, "3" slot 3, wherever the keyboard is.
    typeText(button(4), QStringLiteral("Б"));
    EXPECT_TRUE(option(2)->isChecked());
    QTest::keyClick(option(2), Qt::Key_3);
    EXPECT_TRUE(option(3)->isChecked());
    EXPECT_FALSE(option(2)->isChecked());
    QTest::keyClick(window_.get(), Qt::Key_PageDown);
    EXPECT_EQ(engine().navigator().position(), 2);
    QTest::keyClick(window_.get(), Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(engine().navigator().position(), 1);
    QTest::keyClick(window_.get(), Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(engine().navigator().position(), 2);
}

TEST_F(WindowRun, AClickOnAnAnswersTextChoosesIt) {
    registerStudent();
    QTest::mouseClick(button(0), Qt::LeftButton);
    QTest::mouseClick(box(2)->viewport(), Qt::LeftButton, {}, QPoint(40, 10));
    EXPECT_TRUE(option(2)->isChecked());
    EXPECT_EQ(engine().state().sheet.given_answer[1], 2);
}

TEST_F(WindowRun, AChosenOptionStaysVisibleWhenLocked) {
    registerStudent();
    QTest::mouseClick(button(0), Qt::LeftButton);
    QTest::mouseClick(option(2), Qt::LeftButton);
    const QImage enabled = option(2)->grab().toImage();
    // "Оцени" on the second question locks the first when it is shown again.
    QTest::mouseClick(button(4), Qt::LeftButton);
    QTest::mouseClick(button(3), Qt::LeftButton);
    ASSERT_FALSE(option(2)->isEnabled());
    ASSERT_TRUE(option(2)->isChecked());
    const QImage locked = option(2)->grab().toImage();
    EXPECT_EQ(locked, enabled);
}
