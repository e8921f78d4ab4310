// The real program as a screen reader hears it: started with Qt's
// accessibility bridge on a session bus of the test's own, read through
// AT-SPI while a test is taken by keys alone. What every control is called
// and what it is, in the window's order; that each move, choice, lock, hint
// and box is told; that the keys reach every control.
#include "flow/option_order.h"
#include "lab_run.h"
#include "messages/message_catalogue.h"
#include "program_run.h"
#include "screen_reader_fixture.h"
#include "x_server.h"

#include <QJsonArray>
#include <gtest/gtest.h>

using namespace vedalin;
using namespace vedalin::e2e;

namespace {

const QString application = QStringLiteral("vedalin");
const QString nextKey = QStringLiteral("Next");      // PageDown
const QString previousKey = QStringLiteral("Prior"); // PageUp
const QString tabKey = QStringLiteral("Tab");
const QString altDa = QStringLiteral("alt+Cyrillic_de"); // "&Да"
constexpr int questionCount = 23;
// Enough Tab presses to go once round everything the keyboard reaches.
constexpr int tabRound = 20;

const QString text = QStringLiteral("text");
const QString radio = QStringLiteral("radio button");
const QString button = QStringLiteral("push button");
const QString focusEvent = QStringLiteral("focus:");

QString questionText(int q) {
    return builtInTest().item(Family::Text_wyp, q, 1);
}
// An answer as the reader names its round button: "А. " and its text.
QString answerName(int q, int slot) {
    return QString(QStringLiteral("АБВ")[slot - 1]) + QStringLiteral(". ") +
           builtInTest().item(Family::Distrak, q, slot).simplified();
}

// The lab of the test: going back, evaluation, the hint, Cyrillic labels,
// questions and answers in the authored order.
class Lab : public BuiltInLab {
public:
    Lab()
        : BuiltInLab({{Setting::GoingBack, 1},
                      {Setting::Evaluation, 1},
                      {Setting::MaySkip, 1},
                      {Setting::Hint, 1},
                      {Setting::RegistrationRequired, 1},
                      {Setting::OptionLabels, CyrillicCapitalLabel}}) {}
};

struct Expected {
    const char* role;
    const char* name;
};

// The window's controls as the reader lists them, in the window's order:
// the question, the answers' boxes and the information, the answers'
// buttons in their frame, the command buttons, the registration and result
// boxes, the bars, the labels, the picture.
const Expected startScreen[] = {
    {"text", "Въпрос"},
    {"text", "Отговор 1"},
    {"text", "Отговор 2"},
    {"text", "Отговор 3"},
    {"text", "Отговор 4"},
    {"text", "Отговор 5"},
    {"text", "Отговор 6"},
    {"text", "Информация"},
    {"panel", "Отговори"},
    {"push button", "Въведи"},
    {"push button", "Оцени"},
    {"push button", "Обясни"},
    {"push button", "Предишен въпрос"},
    {"push button", "Следващ въпрос"},
    {"push button", "?"},
    {"text", "Име, презиме, фамилия"},
    {"text", "№ въпрос"},
    {"text", "Процент успеваемост"},
    {"text", "Оценка"},
    {"text", "Указание"},
    {"combo box", "№"},
    {"combo box", "клас"},
    {"filler", "Оставащо време"},
    {"filler", "Изтекло време"},
    {"filler", "Грешни отговори"},
    {"filler", "Верни отговори"},
    {"filler", "Оставащи въпроси"},
    {"filler", "Незаписани резултати"},
    {"filler", "Записани резултати"},
    {"label", "Време"},
    {"label", "Избор на шрифт"},
    {"label", "Лента на отговорите"},
    {"label", "Лента на времето"},
    {"image", "Картина към въпроса"},
};

// The window's surface, under its frame.
QJsonObject surfaceOf(const QJsonObject& tree, const QString& caption) {
    const QJsonObject frame = findNode(tree, QStringLiteral("frame"), caption);
    const QList<QJsonObject> parts = children(frame);
    return parts.isEmpty() ? QJsonObject() : parts.front();
}

class ScreenReaderTest : public ScreenReaderFixture {
protected:
    void SetUp() override {
        ScreenReaderFixture::SetUp();
        if (!listening()) {
            return;
        }
        run_.emplace(x_, lab_.path(), QStringLiteral(VEDALIN_PROGRAM), bus_.bridge());
        ASSERT_TRUE(run_->started());
        window_ = x_.waitForWindow(captionBeforeStart());
        ASSERT_TRUE(window_ && x_.waitForFocus(*window_));
    }

    QJsonObject expectEvent(const QString& type, const QString& of_role, const QString& named,
                            std::optional<int> detail = std::nullopt) {
        return e2e::expectEvent(*reader_, type, of_role, named, detail);
    }

    // Tab until the keyboard is on the control of that name; false when a
    // whole round did not reach it.
    bool tabTo(const QString& of_role, const QString& named) {
        for (int i = 0; i < tabRound; ++i) {
            x_.keys({tabKey});
            const QJsonObject now = reader_->focus(application);
            if (roleOf(now) == of_role && nameOf(now) == named) {
                return true;
            }
        }
        return false;
    }

    // The message box open now, as the reader has it: an alert over the
    // window, with its text and its buttons.
    void expectBox(const QString& message) {
        expectAlert(*reader_, application, messageTitle,
                    {QString(message).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))},
                    {QStringLiteral("Да"), QStringLiteral("Не")});
    }

    Lab lab_;
    std::optional<ProgramRun> run_;
    std::optional<WindowId> window_;
};

} // namespace

TEST_F(ScreenReaderTest, TheStudentTakesATestByKeysAndHearsWhatEachKeyDid) {
    // The start: the keyboard in the name box, every control named.
    expectEvent(focusEvent, text, QStringLiteral("Име, презиме, фамилия"));
    const QJsonObject start = reader_->tree(application);
    const QList<QJsonObject> controls = children(surfaceOf(start, captionBeforeStart()));
    ASSERT_GE(controls.size(), qsizetype(std::size(startScreen)));
    for (size_t i = 0; i < std::size(startScreen); ++i) {
        EXPECT_EQ(roleOf(controls[i]).toStdString(), startScreen[i].role) << i;
        EXPECT_EQ(nameOf(controls[i]).toStdString(), startScreen[i].name) << i;
    }
    const QList<QJsonObject> options = children(controls[8]);
    ASSERT_EQ(options.size(), 6);
    for (int k = 1; k <= 6; ++k) {
        EXPECT_EQ(roleOf(options[k - 1]).toStdString(), radio.toStdString());
        EXPECT_EQ(nameOf(options[k - 1]).toStdString(),
                  QStringLiteral("Отговор %1").arg(k).toStdString());
        EXPECT_FALSE(hasState(options[k - 1], QStringLiteral("enabled"))) << k;
    }
    // No part of the window is left without a name (the text boxes' bars
    // are named as parts of their box).
    for (const char* bar : {"Вертикален плъзгач", "Хоризонтален плъзгач"}) {
        EXPECT_FALSE(
            findNode(controls[0], QStringLiteral("scroll bar"), QString::fromUtf8(bar)).isEmpty())
            << bar;
    }
    EXPECT_FALSE(findNode(controls[33], QStringLiteral("scroll bar"),
                          QStringLiteral("Вертикален плъзгач на картината"))
                     .isEmpty());

    // Registration by keys; then the keyboard is on the first question,
    // which the reader reads with its number and text.
    reader_->forget();
    typeRegistration(x_, QStringLiteral("Иван Петров"), QStringLiteral("5"), QStringLiteral("10а"));
    x_.keys({QStringLiteral("Return")});
    const QString first = QStringLiteral("Въпрос 1 от %1").arg(questionCount);
    const QJsonObject shown = expectEvent(focusEvent, text, first);
    EXPECT_EQ(textOf(shown).toStdString(),
              (QStringLiteral(" 1. ") + questionText(1)).toStdString());
    EXPECT_EQ(nameOf(reader_->focus(application)).toStdString(), first.toStdString());

    // A choice by its letter: the answer is checked, and the keyboard on it.
    reader_->forget();
    x_.type(QStringLiteral("Б"));
    const QJsonObject checked =
        expectEvent(QStringLiteral("object:state-changed:checked"), radio, answerName(1, 2), 1);
    EXPECT_TRUE(hasState(checked, QStringLiteral("checked")));
    expectEvent(focusEvent, radio, answerName(1, 2));

    // A move: the next question takes the keyboard.
    reader_->forget();
    x_.keys({nextKey});
    expectEvent(focusEvent, text, QStringLiteral("Въпрос 2 от %1").arg(questionCount));
    reader_->forget();
    x_.type(QStringLiteral("А"));
    expectEvent(focusEvent, radio, answerName(2, 1));

    // Back to an answered question, which evaluation locks: its answers are
    // unavailable, its choice still checked.
    reader_->forget();
    x_.keys({previousKey});
    expectEvent(QStringLiteral("object:state-changed:enabled"), radio, answerName(1, 1), 0);
    expectEvent(focusEvent, text, first);
    const QJsonObject locked = reader_->tree(application);
    const QJsonObject chosen = findNode(locked, radio, answerName(1, 2));
    EXPECT_TRUE(hasState(chosen, QStringLiteral("checked")));
    EXPECT_FALSE(hasState(chosen, QStringLiteral("enabled")));
    EXPECT_FALSE(hasState(findNode(locked, radio, answerName(1, 1)), QStringLiteral("enabled")));

    // The hint, reached by Tab from the question: its box is read, and the
    // answer it takes away is told unavailable and why.
    reader_->forget();
    x_.keys({nextKey});
    expectEvent(focusEvent, text, QStringLiteral("Въпрос 2 от %1").arg(questionCount));
    ASSERT_TRUE(tabTo(button, QStringLiteral("?"))) << "Tab never reached \"?\"";
    reader_->forget();
    x_.keys({QStringLiteral("space")});
    expectBox(catalogueMessage(Message::HintOffer, {}, testCode()).text);
    reader_->forget();
    x_.keys({altDa});
    const QJsonObject removed =
        expectEvent(QStringLiteral("object:state-changed:enabled"), radio, QString(), 0);
    const QJsonObject after = reader_->tree(application);
    const QJsonObject taken = findNode(after, radio, nameOf(removed));
    EXPECT_EQ(taken.value(QStringLiteral("description")).toString().toStdString(),
              "Премахнат с подсказката");
    EXPECT_NE(nameOf(removed).toStdString(), answerName(2, 1).toStdString())
        << "the hint took the student's own choice";

    // The exit question through the menu: its text and buttons are read.
    reader_->forget();
    x_.keys({QStringLiteral("F10"), QStringLiteral("Return")});
    expectBox(catalogueMessage(Message::ConfirmExit, {}, testCode()).text);
    reader_->forget();
    x_.keys({QStringLiteral("Escape")});
    expectEvent(focusEvent, QString(), QString());
}
