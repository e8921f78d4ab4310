// The penalty hold's flash as the student meets it: reaching the fifth
// question too fast, the real clock's next second flashes the points over
// the window long enough to be seen, then clears them.
#include "app/flash_overlay.h"
#include "presentation/controls.h"
#include "production_window.h"

#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>

using namespace vedalin;
using vedalin::testing::ProductionWindow;

namespace {

// When the layer first painted its points and when it went.
class FlashWatch : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !first_paint) {
            first_paint = clock.elapsed();
        } else if (event->type() == QEvent::Hide && first_paint && !hidden) {
            hidden = clock.elapsed();
        }
        return false;
    }
    QElapsedTimer clock;
    std::optional<qint64> first_paint;
    std::optional<qint64> hidden;
};

class PenaltyFlash : public ProductionWindow {};

} // namespace

TEST_F(PenaltyFlash, ThePointsStayLongEnoughToBeSeenThenGo) {
    using enum Setting;
    open({{PenaltyHold, 1}, {PaceSeconds, 30}, {MaySkip, 1}, {RegistrationRequired, 1}});
    qt::FlashOverlay* overlay = window_->flashOverlay();
    FlashWatch watch;
    watch.clock.start();
    overlay->installEventFilter(&watch);
    registerAndStart();
    // Four questions answered at once: the fifth is reached within a second.
    for (int p = 1; p < 5; ++p) {
        clickOn(widget(QStringLiteral("Text_otg(1)")));
        clickOn(button(ForwardButton));
    }
    ASSERT_EQ(engine().navigator().furthest(), 5);
    // The next second starts the hold and flashes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return watch.first_paint.has_value(); }, 3000));
    EXPECT_TRUE(engine().screen().Text_Dru[NoticeBox].visible);
    ASSERT_TRUE(QTest::qWaitFor([&] { return watch.hidden.has_value(); }, 3000))
        << "the points were never cleared";
    // About a fifth of a second from the frame that first showed them.
    const qint64 on_screen = *watch.hidden - *watch.first_paint;
    EXPECT_GE(on_screen, 150) << on_screen << " ms on the screen";
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_TRUE(overlay->image().isNull());
    // The rest of the hold does not flash again.
    QTest::qWait(1200);
    EXPECT_FALSE(overlay->isVisible());
}
