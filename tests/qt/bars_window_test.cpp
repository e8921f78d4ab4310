// The answer bar and the time bar as the student sees them, at the window's
// size: each shows at every size what it shows at the design size, in the
// same place relative to the window and to its legend.
#include "presentation/controls.h"
#include "production_window.h"

#include <QMenuBar>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

using namespace vedalin;
using vedalin::testing::ProductionWindow;

namespace {

// The design's client area and the bars in it, in twips.
constexpr double designWidth = 11790;
constexpr double designHeight = 8220;
constexpr double answerBarLeft = 11500;
constexpr double answerBarWidth = 250;
constexpr double answerBarTop = 400;     // the white part's top
constexpr double answerBarBottom = 6420; // the red and green stubs' bottom
constexpr double answerStep = 260;       // 6000 twips over 23 questions
constexpr double timeBarTop = 500;
constexpr double timeBarBottom = 4600;
constexpr double stub = 20; // the height a shape has before its first step

// The built-in test's keys, in the authored order: questions 1 to 4.
constexpr int keys[] = {2, 1, 3, 1};

struct Sizes {
    const char* name;
    QSize window;
    // The size the window gets after the second answer, if any.
    std::optional<QSize> later;
};

// Design client size plus the menu bar, then the lab's screens.
const Sizes sizeTable[] = {
    {"design", QSize(786, 548), {}},
    {"1024x768", QSize(1024, 768), {}},
    {"1366x768", QSize(1366, 768), {}},
    {"1920x1080", QSize(1920, 1080), {}},
    {"1024x768_then_1920x1080", QSize(1024, 768), QSize(1920, 1080)},
};

class BarsAtTheWindowsSize : public ProductionWindow, public ::testing::WithParamInterface<Sizes> {
protected:
    void resizeClient(QSize size, bool design) {
        // At the design size the client area is the design's; elsewhere the
        // window has the screen's size.
        resizeTo(design ? size + QSize(0, window_->menuBar()->sizeHint().height()) : size);
    }
    QRect shape(int i) const {
        return widget(QStringLiteral("Shape_Lenta(%1)").arg(i))->geometry();
    }
};

} // namespace

TEST_P(BarsAtTheWindowsSize, EachBarShowsWhatItShowsAtTheDesignSize) {
    using enum Setting;
    open({{ProgressBars, 1},
          {TimeBar, 1},
          {MinutesPerQuestion, 1},
          {GoingBack, 1},
          {MaySkip, 1},
          {RegistrationRequired, 1}});
    const Sizes& sizes = GetParam();
    resizeClient(sizes.window, sizes.name == std::string("design"));
    registerAndStart();
    // Right, wrong, right, right: a click on the answer's text, a click
    // forward.
    int correct = 0;
    for (int p = 0; p < 4; ++p) {
        const int chosen = p == 1 ? keys[p] % 3 + 1 : keys[p];
        clickOn(widget(QStringLiteral("Text_otg(%1)").arg(chosen)));
        ASSERT_EQ(engine().state().sheet.given_answer[p + 1], chosen);
        clickOn(button(ForwardButton));
        correct += chosen == keys[p] ? 1 : 0;
        if (p == 1 && sizes.later) {
            resizeClient(*sizes.later, false);
        }
    }
    ASSERT_EQ(engine().navigator().position(), 5);
    // A second of question 5 drawn on the time bar, by the real clock.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return engine().clock().timeBar().gauges().seconds_drawn >= 1 &&
                   shape(TimeUsedShape).height() > 2;
        },
        5000));

    const QSize client = window_->centralWidget()->size();
    const double x_scale = client.width() / designWidth;
    const double y_scale = client.height() / designHeight;
    const auto near = [](int pixels, double expected, double within = 1.5) {
        return std::abs(pixels - expected) <= within;
    };
    const std::string at = std::string(sizes.name) + " (client " + std::to_string(client.width()) +
                           "x" + std::to_string(client.height()) + ")";

    // The answer bar: white from its design top down to the green, green
    // directly above the red, both ending at the design's bottom, a step
    // of the design's height for every answer.
    const QRect white = shape(ToComeShape);
    const QRect green = shape(CorrectShape);
    const QRect red = shape(WrongShape);
    for (const QRect& part : {white, green, red}) {
        EXPECT_TRUE(near(part.left(), answerBarLeft * x_scale)) << at;
        EXPECT_TRUE(near(part.width(), answerBarWidth * x_scale)) << at;
    }
    EXPECT_TRUE(near(white.top(), answerBarTop * y_scale)) << at << ": white top " << white.top();
    EXPECT_EQ(white.bottom() + 1, green.top()) << at;
    EXPECT_LE(white.bottom(), red.top()) << at;
    EXPECT_TRUE(near(red.bottom() + 1, answerBarBottom * y_scale)) << at;
    const double step = answerStep * y_scale;
    EXPECT_EQ(std::lround((green.height() - stub * y_scale) / step), correct)
        << at << ": green " << green.height() << " px, a step " << step;
    EXPECT_EQ(std::lround((red.height() - stub * y_scale) / step), 4 - correct) << at;
    // The green shows over the red only by the stub the design has.
    EXPECT_LE(green.bottom() - red.top() + 1, stub * y_scale + 1) << at;
    // Its legend over it, as designed.
    const QRect legend = widget(QStringLiteral("Label1(2)"))->geometry();
    EXPECT_TRUE(near(legend.top(), 240 * y_scale) && near(legend.bottom() + 1, 6540 * y_scale))
        << at;

    // The time bar: the time left from the design's top, the time used
    // grown from the design's bottom into what the time left gave up, the
    // two sharing no more than the stub.
    const QRect left = shape(TimeLeftShape);
    const QRect used = shape(TimeUsedShape);
    EXPECT_TRUE(near(left.top(), timeBarTop * y_scale)) << at << ": time left top " << left.top();
    EXPECT_TRUE(near(used.bottom() + 1, timeBarBottom * y_scale))
        << at << ": time used bottom " << used.bottom();
    const int shared = left.bottom() - used.top() + 1;
    EXPECT_GE(shared, 0) << at;
    EXPECT_LE(shared, stub * y_scale + 1) << at << ": the time used lies inside the time left";
    EXPECT_TRUE(near(left.left(), 300 * x_scale) && near(left.width(), 200 * x_scale)) << at;
}

INSTANTIATE_TEST_SUITE_P(Sizes, BarsAtTheWindowsSize, ::testing::ValuesIn(sizeTable),
                         [](const ::testing::TestParamInfo<Sizes>& info) {
                             return std::string(info.param.name);
                         });
