// The picture viewer as a student uses it: the scroll bars and the wheel pan
// a picture larger than the viewer; an explanation picture revealed cell by
// cell stays with its question and takes its time, and its cells meet.
#include "on_screen.h"
#include "presentation/controls.h"
#include "production_window.h"
#include "widgets/picture_box.h"
#include "window_fixture.h"

#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <gtest/gtest.h>

using namespace vedalin;
using vedalin::qt::PictureBox;
using vedalin::testing::clickAt;
using vedalin::testing::HeldButton;
using vedalin::testing::onScreen;
using vedalin::testing::ProductionWindow;
using vedalin::testing::wheelAt;
using vedalin::testing::widgetUnder;

namespace {

// The place of a part of a scroll bar (an arrow, the trough, the thumb) on
// the screen, where the bar is drawn.
QPoint partOf(QScrollBar* bar, QStyle::SubControl part, QPoint inside = {}) {
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.upsideDown = false;
    option.subControls = QStyle::SC_All;
    const QRect area = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar);
    EXPECT_FALSE(area.isEmpty()) << "no such part of " << bar->objectName().toStdString();
    return bar->mapToGlobal(inside.isNull() ? area.center() : area.topLeft() + inside);
}

// Where the viewer Picture_T draws a picture's top-left pixel: in the corner
// right of its vertical bar and below its horizontal one.
QPoint pictureCorner(const qt::MainWindow& window) {
    return window.widget(QStringLiteral("Picture_T"))->contentsRect().topLeft() +
           QPoint(window.widget(QStringLiteral("VScroll_T"))->width(),
                  window.widget(QStringLiteral("HScroll_T"))->height());
}

// The window before the start, at a size where the title picture is wider
// and taller than the viewer.
class PanTitlePicture : public vedalin::testing::WindowFixture {
protected:
    PanTitlePicture() {
        open();
        resizeTo({800, 560});
        box = dynamic_cast<PictureBox*>(window_->widget(QStringLiteral("Picture_T")));
        across = widget<QScrollBar>("HScroll_T");
        down = widget<QScrollBar>("VScroll_T");
    }

    // The viewer shows the title picture moved by the bars' positions: the
    // part at (x, y) pixels of the picture in the corner right of and below
    // the bars.
    ::testing::AssertionResult showsTitleFrom(QPoint from) {
        const QImage& title = box->image(PictureSet::Test_GraW, 0);
        const QImage shown = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QPoint origin = pictureCorner(*window_);
        const QSize part(60, 40);
        if (shown.copy(QRect(origin, part)) !=
            title.copy(QRect(from, part)).convertToFormat(QImage::Format_RGB32)) {
            return ::testing::AssertionFailure()
                   << "the viewer does not show the picture from " << from.x() << "," << from.y();
        }
        return ::testing::AssertionSuccess();
    }
    // The bars' positions in pixels of the picture.
    QPoint scrolled() const { return {across->value() / 15, down->value() / 15}; }

    PictureBox* box = nullptr;
    QScrollBar* across = nullptr;
    QScrollBar* down = nullptr;
};

} // namespace

TEST_F(PanTitlePicture, ArrowsTroughAndThumbTakeTheMouse) {
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isVisible());
    ASSERT_GT(across->maximum(), 450);
    ASSERT_GT(down->maximum(), 10);
    ASSERT_TRUE(showsTitleFrom({0, 0}));

    // The arrow at the right end: one small step.
    const QPoint arrow = partOf(across, QStyle::SC_ScrollBarAddLine);
    ASSERT_EQ(widgetUnder(arrow), across) << "the arrow is covered";
    clickAt(arrow);
    EXPECT_EQ(across->value(), across->singleStep());
    EXPECT_EQ(engine().screen().HScroll_T.value, across->value());
    EXPECT_TRUE(showsTitleFrom(scrolled()));

    // The trough right of the thumb: a page.
    const int before_page = across->value();
    clickAt(partOf(across, QStyle::SC_ScrollBarAddPage));
    EXPECT_EQ(across->value(), before_page + across->pageStep());
    EXPECT_TRUE(showsTitleFrom(scrolled()));

    // The thumb dragged: the picture follows while the button is held.
    const int before_drag = across->value();
    const QPoint thumb = partOf(across, QStyle::SC_ScrollBarSlider);
    HeldButton held(thumb);
    held.moveTo(thumb + QPoint(20, 0));
    EXPECT_GT(across->value(), before_drag);
    EXPECT_TRUE(across->isSliderDown());
    EXPECT_EQ(engine().screen().Picture_T_content.draws.back().source.x, across->value());
    EXPECT_TRUE(showsTitleFrom(scrolled()));
    held.moveTo(thumb + QPoint(40, 0));
    EXPECT_TRUE(showsTitleFrom(scrolled()));
    held.releaseAt(thumb + QPoint(40, 0));
    EXPECT_TRUE(showsTitleFrom(scrolled()));

    // The vertical bar's lower arrow.
    const QPoint down_arrow = partOf(down, QStyle::SC_ScrollBarAddLine);
    ASSERT_EQ(widgetUnder(down_arrow), down);
    clickAt(down_arrow);
    EXPECT_EQ(down->value(), down->singleStep());
    EXPECT_TRUE(showsTitleFrom(scrolled()));
}

TEST_F(PanTitlePicture, TheWheelOverThePicturePansItShiftSideways) {
    // Over the picture, away from both bars.
    const QPoint over_picture = box->mapToGlobal(box->contentsRect().center());
    ASSERT_NE(qobject_cast<QScrollBar*>(widgetUnder(over_picture)), across);
    ASSERT_NE(qobject_cast<QScrollBar*>(widgetUnder(over_picture)), down);
    wheelAt(over_picture, 1);
    EXPECT_GT(down->value(), 0);
    EXPECT_EQ(across->value(), 0);
    EXPECT_EQ(engine().screen().VScroll_T.value, down->value());
    EXPECT_TRUE(showsTitleFrom(scrolled()));
    const int turned_down = down->value();

    wheelAt(over_picture, 1, Qt::ShiftModifier);
    EXPECT_GT(across->value(), 0);
    // A turn of the wheel, not a page.
    EXPECT_LT(across->value(), across->pageStep() * 2);
    EXPECT_EQ(down->value(), turned_down);
    EXPECT_TRUE(showsTitleFrom(scrolled()));

    // Back up and to the left.
    wheelAt(over_picture, -1, Qt::ShiftModifier);
    wheelAt(over_picture, -1);
    EXPECT_EQ(across->value(), 0);
    EXPECT_EQ(down->value(), 0);
    EXPECT_TRUE(showsTitleFrom({0, 0}));
}

TEST_F(PanTitlePicture, AClickOnThePictureDrawsItAtTheBarsPosition) {
    const QPoint over_picture = box->mapToGlobal(box->contentsRect().center());
    ASSERT_TRUE(box->isAncestorOf(widgetUnder(over_picture)) || widgetUnder(over_picture) == box);
    // The bars' position changed where nothing drew it yet: the click on
    // the picture is what draws the picture there.
    engine().screen().HScroll_T.value = 300;
    engine().screen().VScroll_T.value = 150;
    clickAt(over_picture);
    const PictureDraw& drawn = engine().screen().Picture_T_content.draws.back();
    EXPECT_EQ(drawn.source.x, 300);
    EXPECT_EQ(drawn.source.y, 150);
    EXPECT_TRUE(showsTitleFrom({20, 10}));
}

namespace {

class Reveal : public ProductionWindow {
protected:
    static QMap<Setting, int> revealSettings() {
        using enum Setting;
        return {{ExplainText, 1}, {AnimatedPicture, 1}, {GoingBack, 1},
                {MaySkip, 1},     {TimeLabel, 1},       {RegistrationRequired, 1}};
    }
    // The window's ticks as its timers deliver them, with something to do
    // after each tick of the reveal's timer.
    class WatchedWindow : public qt::MainWindow {
    public:
        using qt::MainWindow::MainWindow;
        void tick(TimerId timer) override {
            qt::MainWindow::tick(timer);
            if (timer == TimerId::Timer2 && after_reveal_tick) {
                after_reveal_tick();
            }
        }
        std::function<void()> after_reveal_tick;
    };
    std::unique_ptr<qt::MainWindow> makeWindow() override {
        return std::make_unique<WatchedWindow>(*engine_, &host_);
    }
    void watchTicks(std::function<void()> after_reveal_tick) {
        static_cast<WatchedWindow&>(*window_).after_reveal_tick = std::move(after_reveal_tick);
    }
    PictureBox* box() const {
        return dynamic_cast<PictureBox*>(widget(QStringLiteral("Picture_T")));
    }
};

constexpr int revealWaitMs = 15000;

} // namespace

TEST_F(Reveal, GoingBackEndsTheRevealAndShowsTheQuestionsOwnPicture) {
    // Question 2's explanation picture, red; the built-in question pictures
    // of questions 1 and 2 stay.
    explanationPicture(2, plainPicture({245, 173}, Qt::red));
    open(revealSettings());
    registerAndStart();
    clickOn(option(1));
    clickOn(button(ForwardButton));
    clickOn(option(1));
    clickOn(button(ExplainButton));
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine().reveal().step() >= 20; }, revealWaitMs));
    ASSERT_EQ(widgetUnder(onScreen(button(BackButton))), button(BackButton));
    clickOn(button(BackButton));
    ASSERT_EQ(engine().navigator().question(), 1);

    // No step of question 2's reveal comes any more; question 1's picture
    // is shown whole, from the bars' position.
    const int steps_at_move = engine().reveal().step();
    QTest::qWait(300);
    EXPECT_EQ(engine().reveal().step(), steps_at_move);
    const PictureContent& shown = engine().screen().Picture_T_content;
    EXPECT_EQ(shown.set, PictureSet::Test_GraW);
    EXPECT_EQ(shown.slot, 1);
    EXPECT_TRUE(shown.background);
    const QImage own = box()->image(PictureSet::Test_GraW, 1).convertToFormat(QImage::Format_RGB32);
    const QImage seen = box()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint origin = pictureCorner(*window_);
    const QPoint from(engine().screen().HScroll_T.value / 15,
                      engine().screen().VScroll_T.value / 15);
    EXPECT_EQ(seen.copy(QRect(origin, QSize(80, 60))), own.copy(QRect(from, QSize(80, 60))));
    EXPECT_TRUE(widget(QStringLiteral("HScroll_T"))->isEnabled());
    // The clock runs again on question 1 and gives the forward button back.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return engine().state().sheet.question_time[1] >= 1; }, 3000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return button(ForwardButton)->isEnabled(); }, 3000));
}

TEST_F(Reveal, ExplainAgainDuringTheRevealKeepsItsPace) {
    explanationPicture(1, plainPicture({245, 173}, Qt::red));
    open(revealSettings());
    registerAndStart();
    clickOn(option(1));
    // The interval each step of the reveal set, as the real timer delivered
    // the steps.
    std::vector<int> intervals;
    watchTicks([&] { intervals.push_back(engine().screen().Timer2.interval); });
    clickOn(button(ExplainButton));
    // Again after a few steps, and again at the slowest.
    for (const int again_at : {5, 51}) {
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return engine().reveal().step() >= again_at; }, revealWaitMs));
        ASSERT_EQ(widgetUnder(onScreen(button(ExplainButton))), button(ExplainButton));
        intervals.clear();
        clickOn(button(ExplainButton));
        ASSERT_LE(engine().reveal().step(), 2);
    }
    const int started_with = engine().screen().Timer2.interval;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !engine().screen().Timer2.enabled; }, revealWaitMs));
    // The last reveal waited 2, 4, ... 102 ms, then 100, 98, ... 4 ms: its
    // 5.2 s, as if it were the first.
    std::vector<int> waits{started_with};
    waits.insert(waits.end(), intervals.begin(), intervals.end() - 1);
    ASSERT_EQ(waits.size(), 100u);
    int total = 0;
    for (size_t k = 0; k < waits.size(); ++k) {
        const int n = int(k) + 1;
        EXPECT_EQ(waits[k], n <= 51 ? 2 * n : 204 - 2 * n) << "wait " << n;
        total += waits[k];
    }
    EXPECT_EQ(total, 5200);
}

TEST_F(Reveal, TheCellsMeetWithoutSeams) {
    // 245 x 173 pixels, neither a multiple of ten.
    explanationPicture(1, plainPicture({245, 173}, Qt::red));
    open(revealSettings());
    // A viewer larger than the picture: the grid covers all of it.
    resizeTo({1280, 1024});
    registerAndStart();
    clickOn(option(1));
    // The viewer as it stands after step 99, the last cell still to come.
    QImage seen;
    watchTicks([&] {
        if (engine().reveal().step() == 100) {
            seen = box()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        }
    });
    clickOn(button(ExplainButton));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !seen.isNull(); }, revealWaitMs));
    ASSERT_EQ(engine().reveal().row(), 1); // line by line, the last cell bottom right
    const QRgb red = qRgb(255, 0, 0);
    QRect drawn;
    for (int y = 0; y < seen.height(); ++y) {
        for (int x = 0; x < seen.width(); ++x) {
            if (seen.pixel(x, y) == red) {
                drawn |= QRect(x, y, 1, 1);
            }
        }
    }
    ASSERT_FALSE(drawn.isEmpty());
    // The grid starts in the corner right of and below the bars.
    EXPECT_EQ(drawn.topLeft(), pictureCorner(*window_));
    // Within the cells drawn only the last cell's place is not red: no line
    // of the box's face between two cells.
    QRect not_drawn;
    int not_red = 0;
    for (int y = drawn.top(); y <= drawn.bottom(); ++y) {
        for (int x = drawn.left(); x <= drawn.right(); ++x) {
            if (seen.pixel(x, y) != red) {
                ++not_red;
                not_drawn |= QRect(x, y, 1, 1);
            }
        }
    }
    EXPECT_EQ(not_red, not_drawn.width() * not_drawn.height()) << "seams between the cells";
    // The last cell, and the picture whole around it.
    EXPECT_EQ(not_drawn.bottomRight(), drawn.bottomRight());
    EXPECT_EQ(drawn.size(), QSize(245, 173));
    EXPECT_EQ(not_drawn.size(), QSize(245 - 220, 173 - 155));
}
