// The window as assistive technology finds it through Qt: the role, name,
// state and value of each control as the student goes by keys; with a
// screen reader listening, the keyboard after each move and choice, the
// same pixels, the time running low announced; the picture named by its
// own description.
#include "flow/option_order.h"
#include "on_screen.h"
#include "presentation/controls.h"
#include "widgets/picture_box.h"
#include "widgets/spoken.h"
#include "window_fixture.h"

#include <QAccessible>
#include <QBuffer>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace vedalin;

namespace {

// Gives back Qt's own accessibility object for a widget; Qt keeps and frees it, so callers must
// not delete it. A null result is recorded as a failure, yet the function still returns it,
// because EXPECT does not stop a test.
QAccessibleInterface* spoken(QWidget* widget) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    EXPECT_NE(iface, nullptr);
    return iface;
}
std::string nameOf(QWidget* widget) {
    return spoken(widget)->text(QAccessible::Name).toStdString();
}

// A screen reader listens while it lives, as Qt's bridge tells the
// application when one starts.
struct ScreenReaderListens {
    // The switch belongs to the whole process, not to one window. The destructor turns it off
    // again so that a later test in the same process does not start with a reader listening.
    ScreenReaderListens() { QAccessible::setActive(true); }
    ~ScreenReaderListens() { QAccessible::setActive(false); }
};

// Adds keys and accessibility queries to the shared window fixture. As a member of the derived
// class, reader_ is destroyed before the fixture's window_, so the reader stops listening while
// the window still exists.
class SpokenWindow : public vedalin::testing::WindowFixture {
protected:
    // with_reader: a screen reader starts listening once the window is there.
    void openAndStart(QMap<Setting, int> settings, bool with_reader = false) {
        open(std::move(settings));
        // The reader starts after the window is shown but before the test starts, so the window
        // has to take notice of it while running, and the first question already appears with it
        // on.
        if (with_reader) {
            reader_.emplace();
        }
        // Keys are sent to the window and reach whichever widget has the keyboard, so the window
        // must be active first. ASSERT_TRUE returns from the function it stands in, which is why
        // this helper must return void.
        window_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
        vedalin::testing::registerAndStart(*window_, engine());
    }
    // Sent to the window's handle rather than to a widget, so Qt chooses the receiver by focus.
    // That lets the tests see where the keyboard really is.
    void key(Qt::Key k) { QTest::keyClick(window_->windowHandle(), k); }
    void key(char digit) { QTest::keyClick(window_->windowHandle(), digit); }
    // The name expected of an answer: its letter, then the item's text with runs of white space
    // made single. slot counts from 1 to 3, the letters there are: slot 2 takes index 1 and gives
    // "Б. " before the text.
    QString answer(int q, int slot) {
        return QString(QStringLiteral("АБВ")[slot - 1]) + QStringLiteral(". ") +
               content_.item(Family::Distrak, q, slot).simplified();
    }
    QWidget* control(const QString& name) { return window_->widget(name); }
    QString wholeText(QWidget* w) {
        QAccessibleTextInterface* text = spoken(w)->textInterface();
        EXPECT_NE(text, nullptr);
        return text != nullptr ? text->text(0, text->characterCount()) : QString();
    }
    std::optional<ScreenReaderListens> reader_;
    // answer() depends on the Cyrillic labels set here, GoingBack lets Page Up return to a
    // question, and Evaluation locks it once answered.
    const QMap<Setting, int> lab = {{Setting::GoingBack, 1},
                                    {Setting::Evaluation, 1},
                                    {Setting::MaySkip, 1},
                                    {Setting::RegistrationRequired, 1},
                                    {Setting::OptionLabels, CyrillicCapitalLabel}};
};

} // namespace

TEST_F(SpokenWindow, EachControlsRoleNameStateAndValueAsTheStudentGoesByKeys) {
    openAndStart(lab);
    QPlainTextEdit* question = box(QuestionBox);
    EXPECT_EQ(spoken(question)->role(), QAccessible::EditableText);
    EXPECT_EQ(nameOf(question), "Въпрос 1 от 23");
    EXPECT_EQ(wholeText(question), QStringLiteral(" 1. ") + content_.item(Family::Text_wyp, 1, 1));
    for (int k = 1; k <= 3; ++k) {
        QAccessibleInterface* iface = spoken(option(k));
        EXPECT_EQ(iface->role(), QAccessible::RadioButton) << k;
        EXPECT_EQ(iface->text(QAccessible::Name), answer(1, k)) << k;
        EXPECT_FALSE(iface->state().checked) << k;
        EXPECT_FALSE(iface->state().disabled) << k;
    }
    // The answers the test does not have are there, unavailable.
    EXPECT_TRUE(spoken(option(4))->state().disabled);

    key('2');
    EXPECT_TRUE(spoken(option(2))->state().checked);
    EXPECT_FALSE(spoken(option(1))->state().checked);
    key(Qt::Key_PageDown);
    EXPECT_EQ(nameOf(question), "Въпрос 2 от 23");
    EXPECT_EQ(spoken(option(1))->text(QAccessible::Name), answer(2, 1));
    // Question 2 is answered before the move back, so no move in this test leaves an unanswered
    // question.
    key('1');
    // Back to the answered question, which evaluation locks.
    key(Qt::Key_PageUp);
    EXPECT_EQ(nameOf(question), "Въпрос 1 от 23");
    EXPECT_TRUE(spoken(option(2))->state().checked);
    // The lock takes in the chosen answer too: option 2 is disabled and still checked.
    for (int k = 1; k <= 3; ++k) {
        EXPECT_TRUE(spoken(option(k))->state().disabled) << k;
    }

    // The other controls by the window's words, their texts as values.
    const struct {
        const char* control;
        QAccessible::Role role;
        const char* name;
    } others[] = {
        {"Text_otg(7)", QAccessible::EditableText, "Информация"},
        {"Frame1", QAccessible::Grouping, "Отговори"},
        {"cmdTest(3)", QAccessible::Button, "Предишен въпрос"},
        {"cmdTest(4)", QAccessible::Button, "Следващ въпрос"},
        {"cmdTest(1)", QAccessible::Button, "Оцени"},
        {"Text_Dru(0)", QAccessible::EditableText, "Име, презиме, фамилия"},
        {"Text_Dru(1)", QAccessible::EditableText, "№ въпрос"},
        {"Text_Dru(2)", QAccessible::EditableText, "Процент успеваемост"},
        {"Text_Dru(3)", QAccessible::EditableText, "Оценка"},
        {"klas(0)", QAccessible::ComboBox, "№"},
        {"klas(1)", QAccessible::ComboBox, "клас"},
        {"Picture_T", QAccessible::Graphic, "Картина към въпроса"},
        {"HScroll_T", QAccessible::ScrollBar, "Хоризонтален плъзгач на картината"},
        {"VScroll_T", QAccessible::ScrollBar, "Вертикален плъзгач на картината"},
    };
    // Runs with question 1 shown again. The control's name is added to a failure, since the rows
    // share the same two checks.
    for (const auto& o : others) {
        QWidget* w = control(QLatin1String(o.control));
        EXPECT_EQ(spoken(w)->role(), o.role) << o.control;
        EXPECT_EQ(nameOf(w), o.name) << o.control;
    }
    // For a combo box the name and the value differ: "№" says what the list is for, "7" what is
    // chosen in it.
    EXPECT_EQ(spoken(control(QStringLiteral("klas(0)")))->text(QAccessible::Value),
              QStringLiteral("7"));
    // The first number is the question returned to and the last the number of questions, as in
    // "Въпрос 1 от 23".
    EXPECT_EQ(wholeText(control(QStringLiteral("Text_Dru(1)"))), QStringLiteral("№1/2/23"));
    EXPECT_EQ(nameOf(question->verticalScrollBar()), "Вертикален плъзгач");
}

TEST_F(SpokenWindow, WithAScreenReaderTheKeyboardGoesToEachQuestionAndChoice) {
    openAndStart(lab, true);
    QPlainTextEdit* question = box(QuestionBox);
    EXPECT_EQ(QApplication::focusWidget(), question);
    // From the question Tab goes on to the answers.
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), option(1));
    key('3');
    EXPECT_EQ(QApplication::focusWidget(), option(3));
    // The keyboard is on option 3 at this point, so finding it in the question box afterwards
    // shows that the move brought it there.
    key(Qt::Key_PageDown);
    EXPECT_EQ(QApplication::focusWidget(), question);
    EXPECT_EQ(nameOf(question), "Въпрос 2 от 23");
    // The question box shows nothing of having the keyboard: the window
    // looks the same with it elsewhere.
    const QImage with_keyboard = window_->grab().toImage();
    // Takes the keyboard away without changing the question, so any pixel that differs could come
    // only from a cursor or focus frame.
    question->clearFocus();
    EXPECT_EQ(window_->grab().toImage(), with_keyboard);
}

TEST_F(SpokenWindow, WithoutAScreenReaderTheKeyboardStaysWhereTheStudentLeftIt) {
    openAndStart(lab);
    // "Въведи" was clicked: it keeps the keyboard, as buttons do.
    QWidget* before = QApplication::focusWidget();
    // Were the keyboard in the question box already, the last check could not tell staying from
    // being moved there.
    ASSERT_NE(before, box(QuestionBox));
    key('2');
    key(Qt::Key_PageDown);
    // Shows that the keys did their work, so the unchanged focus is not just the result of keys
    // that never arrived.
    EXPECT_EQ(engine().navigator().position(), 2);
    EXPECT_EQ(QApplication::focusWidget(), before);
}

TEST_F(SpokenWindow, TheTimeRunningLowIsAnnouncedUnseen) {
    openAndStart({{Setting::MinutesPerQuestion, 1},
                  {Setting::TimeLabel, 1},
                  {Setting::CountDown, 1},
                  {Setting::RegistrationRequired, 1}},
                 true);
    const qt::Announcer* announcer = window_->announcer();
    // One minute is 60 seconds. After 50 ticks exactly 10 remain, which is not yet less than 10,
    // so nothing is said; the 51st leaves 9 and brings the announcement.
    for (int second = 1; second <= 50; ++second) {
        window_->tick(TimerId::Timer1);
    }
    EXPECT_TRUE(announcer->lastAnnounced().isEmpty());
    window_->tick(TimerId::Timer1);
    EXPECT_EQ(announcer->lastAnnounced(), QStringLiteral("Остават по-малко от 10 секунди"));
    QAccessibleInterface* iface =
        QAccessible::queryAccessibleInterface(const_cast<qt::Announcer*>(announcer));
    EXPECT_EQ(iface->role(), QAccessible::Notification);
    EXPECT_EQ(iface->text(QAccessible::Name), announcer->lastAnnounced());
    // The announcer must count as visible, because Qt reports a hidden widget to assistive
    // technology as invisible. An empty size keeps it off the screen instead.
    EXPECT_TRUE(announcer->isVisible());
    EXPECT_TRUE(announcer->size().isEmpty()) << "a sighted student would see it";
    // 60 less 51 ticks: the label's spoken name carries the same 9 seconds.
    EXPECT_EQ(nameOf(control(QStringLiteral("Label1(0)"))), "Време: T: 9 s");
}

TEST(SpokenPicture, ThePictureIsNamedByItsOwnDescription) {
    // Builds a small PNG in memory with the description in the image's own "Description" text. For
    // an empty description the key is left out altogether, giving a picture that has none.
    const auto png = [](const QString& description) {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        if (!description.isEmpty()) {
            image.setText(QStringLiteral("Description"), description);
        }
        QBuffer bytes;
        bytes.open(QIODevice::WriteOnly);
        image.save(&bytes, "PNG");
        return Picture{bytes.data(), 8, 8};
    };
    TestContent content;
    content.setPicture(PictureSet::Test_GraW, 1, png(QStringLiteral("Атом на хелий: две протона")));
    content.setPicture(PictureSet::Test_GraW, 2, png({}));
    qt::PictureBox box(content, nullptr);
    // The general name, expected back when a picture brings no description.
    box.setAccessibleName(QStringLiteral("Картина към въпроса"));
    const struct {
        int slot;
        const char* name;
    } cases[] = {{1, "Атом на хелий: две протона"}, {2, "Картина към въпроса"}};
    // One box shows both pictures, the described one first, so the second case also proves that
    // the earlier description does not linger.
    for (const auto& c : cases) {
        PictureContent shown;
        shown.slot = c.slot;
        shown.background = true;
        box.setContent(shown, 1.0 / 15);
        EXPECT_EQ(
            QAccessible::queryAccessibleInterface(&box)->text(QAccessible::Name).toStdString(),
            c.name);
    }
}
