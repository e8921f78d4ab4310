// The window as the student's input reaches it: clicks where the controls
// are drawn, at every size; the Tab cycle and the keys of the menus; what a
// control that cannot be used looks like; a minimised window.
#include "on_screen.h"
#include "presentation/controls.h"
#include "widgets/command_button.h"
#include "window_fixture.h"

#include <QAbstractItemView>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QStyleFactory>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace vedalin;
using namespace Qt::Literals::StringLiterals;
using vedalin::testing::clickAt;
using vedalin::testing::onScreen;
using vedalin::testing::typeText;

namespace {

class WindowInput : public vedalin::testing::WindowFixture {
protected:
    // The window as the student finds it: on the screen, with the keyboard.
    void openWith(QMap<Setting, int> settings) {
        open(std::move(settings));
        window_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    }
    void start() { vedalin::testing::registerAndStart(*window_, engine()); }
    // The names of the controls the Tab key visits, one round from the
    // control that has the keyboard.
    QStringList tabCycle() {
        QStringList names;
        for (int i = 0; i < 40; ++i) {
            QTest::keyClick(window_->windowHandle(), Qt::Key_Tab);
            QWidget* now = QApplication::focusWidget();
            // The line edit of a combo box stands for the combo box.
            while (now != nullptr && now->objectName().isEmpty()) {
                now = now->parentWidget();
            }
            const QString name = now != nullptr ? now->objectName() : QStringLiteral("(none)");
            if (!names.isEmpty() && name == names.front()) {
                break;
            }
            names << name;
        }
        return names;
    }
    QImage look(const char* name) { return window_->widget(QLatin1String(name))->grab().toImage(); }
};

} // namespace

TEST_F(WindowInput, AClickAnywhereOnAnOptionsSquareChoosesIt) {
    using enum Setting;
    openWith({{GoingBack, 1}, {MaySkip, 1}, {RegistrationRequired, 1}});
    start();
    for (const QSize size : {QSize(1024, 768), QSize(1366, 768), QSize(1920, 1080)}) {
        resizeTo(size);
        for (int k = 1; k <= 3; ++k) {
            QWidget* square = option(k);
            const QRect inside = square->rect().adjusted(1, 1, -1, -1);
            for (const QPoint at : {inside.center(), inside.topLeft(), inside.bottomRight(),
                                    QPoint(inside.right(), inside.center().y())}) {
                // Another choice first, so that each click must make its own.
                engine().Otgowor_Click(k % 3 + 1);
                clickAt(square->mapToGlobal(at));
                EXPECT_EQ(engine().state().sheet.given_answer[1], k)
                    << size.width() << "x" << size.height() << " option " << k << " at " << at.x()
                    << "," << at.y() << " of " << square->width() << "x" << square->height();
            }
        }
    }
}

TEST_F(WindowInput, AnOptionThatCannotBeChosenLooksDisabledTheChosenOneStaysPlain) {
    using enum Setting;
    openWith({{GoingBack, 1}, {Hint, 1}, {Evaluation, 1}, {RegistrationRequired, 1}});
    start();
    const QColor square(224, 224, 224);
    const QColor greyed = qt::CommandButton::disabledFace(square);
    ASSERT_NE(greyed, square);
    const auto corner = [&](int k) {
        return look(QStringLiteral("Otgowor(%1)").arg(k).toUtf8().constData()).pixelColor(1, 1);
    };
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(corner(k), square) << k;
    }
    // The hint removes one: its square is greyed.
    host_.answers = {MessageButton::Yes};
    clickAt(onScreen(button(HintButton)));
    int removed = 0;
    for (int k = 1; k <= 3; ++k) {
        if (!option(k)->isEnabled()) {
            removed = k;
        }
        EXPECT_EQ(corner(k), option(k)->isEnabled() ? square : greyed) << k;
    }
    ASSERT_NE(removed, 0);
    // Answered, evaluated and shown again: locked, the others greyed, the
    // choice as it was.
    const int chosen = removed % 3 + 1;
    clickAt(onScreen(option(chosen)));
    clickAt(onScreen(button(ForwardButton)));
    clickAt(onScreen(button(BackButton)));
    ASSERT_FALSE(option(chosen)->isEnabled());
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(corner(k), k == chosen ? square : greyed) << k;
    }
}

TEST_F(WindowInput, TheRoundMarkIsWholeAtEverySize) {
    using enum Setting;
    openWith({{RegistrationRequired, 1}});
    start();
    const QColor square(224, 224, 224);
    for (const QSize size : {QSize(700, 500), QSize(1024, 768), QSize(1920, 1080)}) {
        resizeTo(size);
        // Options 2 and 3, which do not have the keyboard: what is not the
        // square's face is the round mark.
        for (int k = 2; k <= 3; ++k) {
            const QImage image = option(k)->grab().toImage();
            QRect mark;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    if (image.pixelColor(x, y) != square) {
                        mark |= QRect(x, y, 1, 1);
                    }
                }
            }
            const std::string where = std::to_string(size.width()) + "x" +
                                      std::to_string(size.height()) + " option " +
                                      std::to_string(k);
            ASSERT_FALSE(mark.isEmpty()) << where;
            // Round: as wide as high; whole: clear of every edge of the square.
            EXPECT_LE(std::abs(mark.width() - mark.height()), 1)
                << where << ": " << mark.width() << "x" << mark.height();
            EXPECT_TRUE(image.rect().adjusted(1, 1, -1, -1).contains(mark))
                << where << ": the mark at " << mark.x() << "," << mark.y() << " " << mark.width()
                << "x" << mark.height() << " in a square of " << image.width() << "x"
                << image.height();
        }
    }
}

TEST_F(WindowInput, ADisabledCommandButtonIsGreyedFaceAndPicture) {
    using enum Setting;
    openWith({{GoingBack, 1}, {MaySkip, 1}, {RegistrationRequired, 1}});
    // Before the start the arrows do nothing.
    // Inside its rounded corners, where the window shows through.
    const auto colours = [](const QImage& image) {
        int coloured = 0, grey = 0;
        for (int y = 2; y < image.height() - 2; ++y) {
            for (int x = 2; x < image.width() - 2; ++x) {
                const QColor c = image.pixelColor(x, y);
                const int spread = std::max({c.red(), c.green(), c.blue()}) -
                                   std::min({c.red(), c.green(), c.blue()});
                ++(spread <= 4 ? grey : coloured);
            }
        }
        return std::pair{coloured, grey};
    };
    ASSERT_FALSE(button(ForwardButton)->isEnabled());
    const auto [coloured_off, grey_off] = colours(look("cmdTest(4)"));
    EXPECT_EQ(coloured_off, 0) << "pixels of colour on a disabled button";
    start();
    ASSERT_TRUE(button(ForwardButton)->isEnabled());
    const auto [coloured_on, grey_on] = colours(look("cmdTest(4)"));
    EXPECT_GT(coloured_on, grey_on) << "the face of an enabled button keeps its colour";
}

TEST_F(WindowInput, TabVisitsWhatCanBeUsedInScreenOrderAndShowsWhere) {
    using enum Setting;
    openWith({{GoingBack, 1},
              {Evaluation, 1},
              {ExplainText, 1},
              {Hint, 1},
              {Help, 1},
              {RegistrationRequired, 1}});
    // Before the start the registration, in its order on the screen.
    EXPECT_EQ(tabCycle(),
              (QStringList{u"klas(0)"_s, u"klas(1)"_s, u"cmdTest(0)"_s, u"Text_Dru(0)"_s}));
    start();
    // The answers, then the row of buttons left to right; never a box that
    // can only be read.
    EXPECT_EQ(tabCycle(),
              (QStringList{u"Otgowor(2)"_s, u"Otgowor(3)"_s, u"cmdTest(3)"_s, u"cmdTest(4)"_s,
                           u"cmdTest(2)"_s, u"cmdTest(1)"_s, u"cmdTest(5)"_s, u"Otgowor(1)"_s}));
    // The forward button with the keyboard shows a light frame on its dark
    // face; without it, none.
    const auto light = [](const QImage& image) {
        int count = 0;
        for (int x = 0; x < image.width(); ++x) {
            for (int y : {3, 4, image.height() - 5, image.height() - 4}) {
                count += qGray(image.pixel(x, y)) > 230;
            }
        }
        return count;
    };
    QWidget* forward = button(ForwardButton);
    while (QApplication::focusWidget() != forward) {
        QTest::keyClick(window_->windowHandle(), Qt::Key_Tab);
    }
    const int framed = light(forward->grab().toImage());
    QTest::keyClick(window_->windowHandle(), Qt::Key_Tab);
    const int unframed = light(forward->grab().toImage());
    EXPECT_GT(framed, forward->width() / 2);
    EXPECT_EQ(unframed, 0);
}

TEST_F(WindowInput, TheMenusByKeyboardTheirCaptionsAsTheyAre) {
    using enum Setting;
    openWith({{ColourFontMenu, 1}});
    QMenuBar* bar = window_->menuBar();
    QWindow* keys = window_->windowHandle();
    // F10 takes the keyboard to the first item; Enter chooses it.
    QTest::keyClick(keys, Qt::Key_F10);
    EXPECT_EQ(bar->activeAction(), window_->action(u"mnuKrajtest"_s));
    QTest::keyClick(keys, Qt::Key_Return);
    ASSERT_EQ(host_.shown.size(), 1u);
    EXPECT_EQ(host_.shown[0].text, u"Желаете ли изход от теста?"_s);
    // F10, Right, Right, Down: the help menu; Escape twice, and the
    // keyboard is back in the name box.
    QTest::keyClick(keys, Qt::Key_F10);
    QTest::keyClick(keys, Qt::Key_Right);
    QTest::keyClick(keys, Qt::Key_Right);
    QTest::keyClick(keys, Qt::Key_Down);
    ASSERT_EQ(QApplication::activePopupWidget(), window_->helpMenu());
    QTest::keyClick(window_->helpMenu(), Qt::Key_Escape);
    QTest::keyClick(keys, Qt::Key_Escape);
    QTest::qWait(10);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), widget<QLineEdit>("Text_Dru(0)"));
    // Alt with a caption's first letter, whichever box has the keyboard.
    const struct {
        char16_t letter;
        QMenu* opens; // or nothing: the item itself is chosen
    } cases[] = {{u'П', window_->helpMenu()},
                 {u'А', window_->action(u"mnu_awtori"_s)->menu()},
                 {u'Ц', nullptr},
                 {u'И', nullptr}};
    for (const auto& c : cases) {
        QTest::sendKeyEvent(QTest::Click, keys, Qt::Key(c.letter),
                            QString(QChar(c.letter)).toLower(), Qt::AltModifier);
        if (c.opens != nullptr) {
            QWidget* popup = QApplication::activePopupWidget();
            EXPECT_EQ(popup, c.opens) << QString(QChar(c.letter)).toStdString();
            if (popup != nullptr) {
                QTest::keyClick(popup, Qt::Key_Escape);
            }
            QTest::keyClick(keys, Qt::Key_Escape);
        }
    }
    EXPECT_EQ(host_.colour_dialogs, 1);
    ASSERT_EQ(host_.shown.size(), 2u);
    EXPECT_EQ(host_.shown[1].text, u"Желаете ли изход от теста?"_s);
    // The captions are the menus' own, unchanged; only the first letter is
    // marked where the menu bar draws it.
    QStringList captions;
    for (QAction* a : bar->actions()) {
        captions << a->text();
    }
    EXPECT_EQ(captions, (QStringList{u"Изход"_s, u"Цвят/шрифт"_s, u"Помощ"_s, u"Автори"_s}));
    QAction* exit = window_->action(u"mnuKrajtest"_s);
    const QRect item = bar->actionGeometry(exit);
    const QImage marked = bar->grab(item).toImage();
    QStyle* plain = QStyleFactory::create(QStringLiteral("Fusion"));
    QStyle* own = bar->style();
    bar->setStyle(plain);
    const QImage unmarked = bar->grab(item).toImage();
    bar->setStyle(own);
    delete plain;
    ASSERT_EQ(marked.size(), unmarked.size());
    int left = marked.width(), right = -1;
    for (int y = 0; y < marked.height(); ++y) {
        for (int x = 0; x < marked.width(); ++x) {
            if (marked.pixel(x, y) != unmarked.pixel(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    ASSERT_GE(right, 0) << "no letter marked";
    const int letter = bar->fontMetrics().horizontalAdvance(u'И');
    EXPECT_LE(right - left + 1, letter + 1);
}

TEST_F(WindowInput, AMenuOpenedByItsLetterOrAClickGivesTheKeyboardBackOnEscape) {
    openWith({});
    QWindow* keys = window_->windowHandle();
    const auto altP = [&] {
        QTest::sendKeyEvent(QTest::Click, keys, Qt::Key(u'П'), u"п"_s, Qt::AltModifier);
    };
    // Opened by Alt+П or by a click, closed with Escape: the menu goes and
    // the keyboard is where it was, so Tab goes on from there (by letter,
    // the menu's first item is lit).
    QMenu* help = window_->helpMenu();
    const std::vector<QWidget*> focus_stops = {widget<QLineEdit>("Text_Dru(0)"),
                                               widget<QComboBox>("klas(0)"),
                                               widget<QComboBox>("klas(1)")};
    ASSERT_EQ(QApplication::focusWidget(), focus_stops[0]);
    for (const bool by_letter : {true, false}) {
        if (by_letter) {
            altP();
        } else {
            vedalin::testing::clickMenuBarItem(window_->menuBar(), help->menuAction());
        }
        ASSERT_EQ(QApplication::activePopupWidget(), help) << by_letter;
        EXPECT_EQ(help->activeAction(),
                  by_letter ? window_->action(u"mnu_help_Za_Test"_s) : nullptr);
        QTest::keyClick(help, Qt::Key_Escape);
        QTest::qWait(10);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << by_letter;
        EXPECT_EQ(window_->menuBar()->activeAction(), nullptr) << by_letter;
        EXPECT_EQ(QApplication::focusWidget(), focus_stops[by_letter ? 0 : 1]) << by_letter;
        QTest::keyClick(keys, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), focus_stops[by_letter ? 1 : 2]) << by_letter;
    }
    // Alt+П, Down, Enter: the second item, the textbooks, in the
    // information box; Alt+П, Enter: the first, "За теста", back in it.
    const QString about_the_test = boxText(7);
    for (const bool down : {true, false}) {
        altP();
        ASSERT_EQ(QApplication::activePopupWidget(), help);
        if (down) {
            QTest::keyClick(help, Qt::Key_Down);
        }
        QTest::keyClick(help, Qt::Key_Return);
        QTest::qWait(10);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(boxText(7) == about_the_test, !down) << boxText(7).toStdString();
        EXPECT_EQ(QApplication::focusWidget(), focus_stops[2]);
    }
}

TEST_F(WindowInput, ADoubleClickOnAnArrowIsOneStep) {
    using enum Setting;
    using vedalin::testing::doubleClickAt;
    // Going back off, the test finished at the fifth question: a double click
    // on → from an answered question shows the next one and asks nothing
    // about it; a click of its own after it does.
    openWith({{AutoFinish, 1}, {RegistrationRequired, 1}});
    start();
    for (int position = 1; position <= 4; ++position) {
        clickAt(onScreen(option(1)));
        doubleClickAt(onScreen(button(ForwardButton)));
        ASSERT_EQ(engine().navigator().position(), position + 1);
        ASSERT_TRUE(host_.shown.empty()) << host_.shown[0].text.toStdString();
    }
    // At the fifth, which a second step would have ended unread.
    EXPECT_FALSE(engine().ended());
    clickAt(onScreen(button(ForwardButton)));
    EXPECT_TRUE(engine().ended());
}

TEST_F(WindowInput, ClicksApartOnAnArrowAreStepsOfTheirOwn) {
    using enum Setting;
    using vedalin::testing::doubleClickAt;
    openWith({{GoingBack, 1}, {MaySkip, 1}, {RegistrationRequired, 1}});
    start();
    // Two clicks: two steps; a double click: one, either way.
    clickAt(onScreen(button(ForwardButton)));
    clickAt(onScreen(button(ForwardButton)));
    EXPECT_EQ(engine().navigator().position(), 3);
    doubleClickAt(onScreen(button(ForwardButton)));
    EXPECT_EQ(engine().navigator().position(), 4);
    doubleClickAt(onScreen(button(BackButton)));
    EXPECT_EQ(engine().navigator().position(), 3);
    clickAt(onScreen(button(BackButton)));
    clickAt(onScreen(button(BackButton)));
    EXPECT_EQ(engine().navigator().position(), 1);
    // Space on the button with the keyboard after a double click: a step.
    doubleClickAt(onScreen(button(ForwardButton)));
    ASSERT_EQ(engine().navigator().position(), 2);
    button(ForwardButton)->setFocus();
    QTest::keyClick(window_->windowHandle(), Qt::Key_Space);
    EXPECT_EQ(engine().navigator().position(), 3);
    EXPECT_TRUE(host_.shown.empty());
}

TEST_F(WindowInput, ARightClickInAReadOnlyBoxGivesTheHelpMenuAloneTheNameBoxItsEditMenu) {
    using enum Setting;
    openWith({{RegistrationRequired, 1}});
    const auto menusShownBy = [&](QWidget* box) {
        QStringList shown;
        QTimer::singleShot(200, [&] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (auto* menu = qobject_cast<QMenu*>(top); menu != nullptr && menu->isVisible()) {
                    for (QAction* a : menu->actions()) {
                        shown << a->text().section(u'\t', 0, 0);
                    }
                    menu->close();
                }
            }
        });
        clickAt(onScreen(box), Qt::RightButton);
        QTest::qWait(300);
        return shown;
    };
    // The question box and the information box: only the help menu, which
    // the window asks the host for; the question counter: nothing.
    for (const char* name : {"Text_otg(0)", "Text_otg(7)", "Text_Dru(1)"}) {
        const int popups = host_.help_popups;
        EXPECT_EQ(menusShownBy(window_->widget(QLatin1String(name))), QStringList()) << name;
        EXPECT_EQ(host_.help_popups - popups, name[5] == 'o' ? 1 : 0) << name;
    }
    const QStringList edit = menusShownBy(widget<QLineEdit>("Text_Dru(0)"));
    EXPECT_TRUE(edit.contains(u"&Поставяне"_s)) << edit.join(u' ').toStdString();
}

TEST_F(WindowInput, AMinimisedWindowComesBackAtOnce) {
    openWith({});
    // What a window manager does with its minimise button.
    window_->setWindowState(Qt::WindowMinimized);
    QTest::qWait(50);
    EXPECT_FALSE(window_->isMinimized());
    EXPECT_TRUE(window_->isVisible());
    EXPECT_TRUE(window_->isActiveWindow());
}

// One click on the arrow of either list of the registration opens it, in a
// fresh window with the keyboard in the name box, and after typing there.
TEST_F(WindowInput, OneClickOnAListsArrowOpensIt) {
    openWith({});
    for (const bool typed_first : {false, true}) {
        for (const char* name : {"klas(0)", "klas(1)"}) {
            auto* list = widget<QComboBox>(name);
            if (typed_first) {
                typeText(widget<QLineEdit>("Text_Dru(0)"), QStringLiteral("Иван"));
            } else {
                widget<QLineEdit>("Text_Dru(0)")->setFocus();
            }
            // The arrow at the right end of the drawn box.
            const QRect box = list->rect();
            clickAt(onScreen(list, QPoint(box.right() - 4, box.center().y())));
            QTRY_VERIFY_WITH_TIMEOUT(list->view()->isVisible(), 1000);
            EXPECT_TRUE(list->view()->isVisible()) << name << " typed first: " << typed_first;
            list->hidePopup();
            QTRY_VERIFY_WITH_TIMEOUT(!list->view()->isVisible(), 1000);
        }
    }
}
