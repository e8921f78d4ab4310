// The real program on screens of a lab's sizes: the title picture panned
// with the mouse at 1024 x 768, the answer bar and the time bar where and as
// large as the design has them at 1024 x 768 and 1920 x 1080, and a picture
// larger than the viewer panned to its far edges at 1024 x 768 and
// 1366 x 768.
#include "content/header.h"
#include "content/program_pack.h"
#include "lab_run.h"
#include "program_run.h"
#include "scratch_folder.h"
#include "x_server.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>

using namespace vedalin;
using namespace vedalin::e2e;

namespace {

// A place of the design, in twips of the client area, on the screen.
QPoint onScreen(QRect client, double x, double y) {
    return {client.left() + int(std::lround(x * client.width() / designWidth)),
            client.top() + int(std::lround(y * client.height() / designHeight))};
}
int rows(QRect client, double twips) {
    return int(std::lround(twips * client.height() / designHeight));
}

// How far the part of the screen in `area` moved to the left between two
// pictures of it: the distance d at which every pixel now shows what the
// pixel d to its right showed before; nullopt when none fits.
std::optional<int> movedLeft(const Screenshot& before, const Screenshot& after, QRect area,
                             int at_most) {
    for (int d = 0; d <= at_most; ++d) {
        bool fits = true;
        for (int y = area.top(); y <= area.bottom() && fits; ++y) {
            for (int x = area.left(); x <= area.right() && fits; ++x) {
                fits = after.pixel({x, y}) == before.pixel({x + d, y});
            }
        }
        if (fits) {
            return d;
        }
    }
    return std::nullopt;
}

// The smallest screen of a lab.
class LabScreen : public OnAnXServer {
protected:
    LabScreen() : OnAnXServer({1024, 768}) {}
};

} // namespace

TEST_F(LabScreen, TheTitlePicturePansWithTheMouseAt1024x768) {
    ASSERT_TRUE(x.startWindowManager()) << "openbox does not manage the screen";
    BuiltInLab lab({});
    ProgramRun program(x, lab.path());
    ASSERT_TRUE(program.started());
    const std::optional<WindowId> window = x.waitForWindow(captionBeforeStart());
    ASSERT_TRUE(window) << "no window captioned " << captionBeforeStart().toStdString();
    const Screenshot first = x.waitForDrawn(*window, windowBackground);
    const QRect client = clientArea(first);
    ASSERT_FALSE(client.isEmpty());

    // The picture box Picture_T (150,4680 3400x3350) and its horizontal bar
    // along its top edge (150,1 3250x150, inside the box's border), the
    // picture right of the vertical bar and below the horizontal one.
    constexpr double boxLeft = 150, boxTop = 4680, border = 30;
    const int bar_y = onScreen(client, 0, boxTop + border + 1 + 75).y();
    const int bar_left = onScreen(client, boxLeft + border + 150, 0).x();
    const int bar_right = onScreen(client, boxLeft + border + 150 + 3250, 0).x();
    const int arrow = rows(client, 150); // the arrows are as long as the bar is high
    const QPoint right_arrow(bar_right - arrow / 2, bar_y);
    const QPoint thumb(bar_left + arrow + 4, bar_y);
    const QPoint picture_corner = onScreen(client, boxLeft + border + 150, boxTop + border + 151);
    const QRect strip(picture_corner + QPoint(4, 30), QSize(150, 60));
    // Out of the way, where no tooltip covers the picture.
    const QPoint aside = client.bottomRight() - QPoint(2, 2);
    const auto clickAt = [&](QPoint at) {
        x.xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                   QStringLiteral("click"), QStringLiteral("1"), QStringLiteral("mousemove"),
                   QString::number(aside.x()), QString::number(aside.y())});
    };
    // The screen once the picture in the strip has moved to the left of
    // where it was, at most that far.
    const auto movedFrom = [&](const Screenshot& before, int at_most) {
        return x.waitForScreen([&](const Screenshot& shot) {
            const std::optional<int> moved = movedLeft(before, shot, strip, at_most);
            return moved && *moved > 0;
        });
    };

    // The thumb, at the start of its track right of the left arrow, dragged
    // to the right in one move: the picture follows while the button is
    // held. That move is the last the program is sent before the picture
    // is seen moved, so the picture stays there.
    x.xdotool({QStringLiteral("mousemove"), QString::number(thumb.x()), QString::number(thumb.y()),
               QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("mousemove"),
               QString::number(thumb.x() + 20), QString::number(thumb.y())});
    const Screenshot while_dragged = movedFrom(first, 100);
    x.xdotool({QStringLiteral("mouseup"), QStringLiteral("1"), QStringLiteral("mousemove"),
               QString::number(aside.x()), QString::number(aside.y())});
    const std::optional<int> by_drag = movedLeft(first, while_dragged, strip, 100);
    ASSERT_TRUE(by_drag.has_value()) << "the picture did not follow the thumb";
    EXPECT_GT(*by_drag, 0) << "the picture stood still while the thumb was dragged";
    const Screenshot after_drag = x.screenshot();

    // A click on the right arrow moves it further to the left.
    clickAt(right_arrow);
    const Screenshot after_arrow = movedFrom(after_drag, 60);
    const std::optional<int> by_arrow = movedLeft(after_drag, after_arrow, strip, 60);
    ASSERT_TRUE(by_arrow.has_value()) << "the picture did not pan";
    EXPECT_GT(*by_arrow, 0) << "a click on the arrow did not pan the picture";

    // Shift with the wheel over the picture: further still.
    const QPoint over_picture = strip.center();
    x.xdotool({QStringLiteral("mousemove"), QString::number(over_picture.x()),
               QString::number(over_picture.y()), QStringLiteral("keydown"),
               QStringLiteral("shift"), QStringLiteral("click"), QStringLiteral("5"),
               QStringLiteral("keyup"), QStringLiteral("shift"), QStringLiteral("mousemove"),
               QString::number(aside.x()), QString::number(aside.y())});
    const Screenshot after_wheel = movedFrom(after_arrow, 100);
    const std::optional<int> by_wheel = movedLeft(after_arrow, after_wheel, strip, 100);
    ASSERT_TRUE(by_wheel.has_value()) << "the picture did not pan with the wheel";
    EXPECT_GT(*by_wheel, 0) << "Shift and the wheel did not pan the picture";
    EXPECT_TRUE(program.running());
}

namespace {

// The shapes' fill colours, as the screen shows them.
constexpr Rgb green{0, 192, 0};
constexpr Rgb red{192, 0, 0};
constexpr Rgb white{255, 255, 255};
constexpr Rgb olive{192, 192, 0};
constexpr Rgb grey{224, 224, 224};

// The rows of one column of the screen that show the colour: the first and
// the count; count 0 when none does.
struct RowRun {
    int first = -1;
    int count = 0;
};
RowRun rowsOf(const Screenshot& shot, int column, Rgb colour, int from, int to) {
    RowRun run;
    for (int y = from; y <= to; ++y) {
        if (shot.pixel({column, y}) == colour) {
            if (run.first < 0) {
                run.first = y;
            }
            ++run.count;
        }
    }
    return run;
}

// A screen of each size the lab has.
class BarsOnTheScreen : public OnAnXServer, public ::testing::WithParamInterface<QSize> {
protected:
    BarsOnTheScreen() : OnAnXServer(GetParam()) {}
};

} // namespace

TEST_P(BarsOnTheScreen, InTheDesignsPlaceAndProportion) {
    using enum Setting;
    BuiltInLab lab({{ProgressBars, 1},
                    {TimeBar, 1},
                    {TimeLabel, 1},
                    {CountDown, 1},
                    {MinutesPerQuestion, 1},
                    {GoingBack, 1},
                    {MaySkip, 1},
                    {RegistrationRequired, 1}});
    ProgramRun program(x, lab.path());
    ASSERT_TRUE(program.started());
    const std::optional<WindowId> window = x.waitForWindow(captionBeforeStart());
    ASSERT_TRUE(window);
    ASSERT_TRUE(x.waitForFocus(*window));
    typeRegistration(x, QStringLiteral("Юлия Щерева Дъбова"), QStringLiteral("5"),
                     QStringLiteral("10б"));
    x.keys({QStringLiteral("Return")});
    ASSERT_TRUE(x.waitForTitle(*window, captionOfTheRun()));
    // The keys of questions 1 to 4 are 2 1 3 1: right, wrong, right, right.
    x.keys({QStringLiteral("2"), QStringLiteral("Next"), QStringLiteral("3"),
            QStringLiteral("Next"), QStringLiteral("3"), QStringLiteral("Next"),
            QStringLiteral("1"), QStringLiteral("Next")});
    constexpr int correct = 3;
    constexpr int wrong = 1;
    // A second or two of question 5 on the time bar.
    QThread::msleep(2500);
    const Screenshot shot = x.screenshot();
    const QRect client = clientArea(shot);
    ASSERT_FALSE(client.isEmpty());
    const std::string at = std::to_string(GetParam().width()) + "x" +
                           std::to_string(GetParam().height()) + ", client " +
                           std::to_string(client.width()) + "x" + std::to_string(client.height());

    // The answer bar (11500, 250 wide): white from 400 down to the green,
    // green a step of 260 for each right answer and its 20 of stub, red a
    // step for the wrong one, down to 6420.
    const int bar = onScreen(client, 11500 + 125, 0).x();
    const int top = client.top();
    const int bottom = client.bottom();
    const RowRun w = rowsOf(shot, bar, white, top, bottom);
    const RowRun g = rowsOf(shot, bar, green, top, bottom);
    const RowRun r = rowsOf(shot, bar, red, top, bottom);
    const auto near = [](int pixels, double expected) { return std::abs(pixels - expected) <= 2; };
    EXPECT_TRUE(near(w.first, onScreen(client, 0, 400).y())) << at << ": white from " << w.first;
    EXPECT_EQ(w.first + w.count, g.first) << at << ": white ends where the green begins";
    EXPECT_EQ(g.first + g.count, r.first) << at << ": green ends where the red begins";
    EXPECT_TRUE(near(g.count, rows(client, correct * 260 + 20))) << at << ": green " << g.count;
    EXPECT_TRUE(near(r.count, rows(client, wrong * 260))) << at << ": red " << r.count;
    EXPECT_TRUE(near(r.first + r.count, onScreen(client, 0, 6420).y())) << at;

    // The time bar (300, 200 wide): the time left from 500 down, the time
    // used from 4600 up, meeting where the seconds gone have moved them.
    const int time_bar = onScreen(client, 300 + 100, 0).x();
    const RowRun left = rowsOf(shot, time_bar, olive, top, bottom);
    const RowRun used = rowsOf(shot, time_bar, grey, top, bottom);
    EXPECT_TRUE(near(left.first, onScreen(client, 0, 500).y()))
        << at << ": olive from " << left.first;
    EXPECT_TRUE(near(used.first + used.count, onScreen(client, 0, 4600).y()))
        << at << ": grey to " << used.first + used.count;
    EXPECT_TRUE(near(left.first + left.count, used.first)) << at;
    // One to three seconds of 68 twips gone, of 4100.
    EXPECT_GE(used.count, rows(client, 68 + 20) - 2) << at;
    EXPECT_LE(used.count, rows(client, 3 * 68 + 20) + 2) << at;
    EXPECT_TRUE(program.running());
}

INSTANTIATE_TEST_SUITE_P(Screens, BarsOnTheScreen,
                         ::testing::Values(QSize(1024, 768), QSize(1920, 1080)),
                         [](const ::testing::TestParamInfo<QSize>& info) {
                             return std::to_string(info.param.width()) + "x" +
                                    std::to_string(info.param.height());
                         });

namespace {

// The showcase test packed into a copy of the program, its lab folder, and
// the program started in it on a screen of each size under openbox.
class StarMap : public OnAnXServer, public ::testing::WithParamInterface<QSize> {
protected:
    StarMap() : OnAnXServer(GetParam()) {}

    // Where a block of the picture, from `from` and of `size`, shows on the
    // screen pixel for pixel: the screen's place of the picture's top-left
    // pixel; nullopt when no place shows it.
    static std::optional<QPoint> pictureOrigin(const Screenshot& shot, const QImage& picture,
                                               QPoint from, QSize size) {
        const auto rgb = [&](int x_at, int y) {
            const QRgb p = picture.pixel(x_at, y);
            return Rgb{uint8_t(qRed(p)), uint8_t(qGreen(p)), uint8_t(qBlue(p))};
        };
        for (int y = 0; y + size.height() <= shot.height(); ++y) {
            for (int x_at = 0; x_at + size.width() <= shot.width(); ++x_at) {
                bool fits = true;
                for (int dy = 0; dy < size.height() && fits; ++dy) {
                    for (int dx = 0; dx < size.width() && fits; ++dx) {
                        fits = shot.pixel({x_at + dx, y + dy}) == rgb(from.x() + dx, from.y() + dy);
                    }
                }
                if (fits) {
                    return QPoint(x_at, y) - from;
                }
            }
        }
        return std::nullopt;
    }
};

} // namespace

TEST_P(StarMap, PannedToItsEndsEveryPixelOfThePictureIsSeen) {
    using enum Setting;
    ASSERT_TRUE(x.startWindowManager()) << "openbox does not manage the screen";
    const QTemporaryDir dir;
    const QString showcase = dir.filePath(QStringLiteral("showcase"));
    QProcess pack;
    pack.start(QStringLiteral(VEDALIN_PACK_TOOL),
               {QStringLiteral(VEDALIN_SHOWCASE), QStringLiteral("-o"), showcase});
    ASSERT_TRUE(pack.waitForFinished(60000));
    // Packed, with warnings about the pictures larger than the viewer.
    ASSERT_TRUE(pack.exitCode() == 0 || pack.exitCode() == 3) << pack.readAllStandardError().data();
    const PackReading packed = readProgramPack(showcase);
    ASSERT_TRUE(packed.content.has_value());
    vedalin::testing::ScratchFolder lab;
    ConfigSource config;
    config.test_code = headerItem(*packed.content, HeaderCode);
    config.version = programVersion;
    config.settings = {{GoingBack, 1}, {MaySkip, 1}};
    lab.writeConfig(config.test_code + QStringLiteral(".CFG"), config);
    ProgramRun program(x, lab.path(), showcase);
    ASSERT_TRUE(program.started());
    const QString caption =
        headerItem(*packed.content, HeaderTitle) + QStringLiteral("Версия ") + programVersion;
    const std::optional<WindowId> window = x.waitForWindow(caption);
    ASSERT_TRUE(window) << "no window captioned " << caption.toStdString();
    ASSERT_TRUE(x.waitForFocus(*window));
    // No registration asked: Tab to "Въведи", Enter; PageDown to question 4,
    // the star map, 420 x 380 pixels.
    x.keys({QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"),
            QStringLiteral("Return")});
    ASSERT_TRUE(x.waitForTitle(*window, headerItem(*packed.content, HeaderSubject)));
    x.keys({QStringLiteral("Next"), QStringLiteral("Next"), QStringLiteral("Next")});
    const QImage star_map = QImage(QStringLiteral(VEDALIN_SHOWCASE "/pictures/q4.gif"))
                                .convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(star_map.size(), QSize(420, 380));
    const std::string at =
        std::to_string(GetParam().width()) + "x" + std::to_string(GetParam().height());
    // The screen once it shows that block of the picture somewhere.
    const auto showing = [&](QPoint from, QSize size) {
        return x.waitForScreen([&](const Screenshot& shot) {
            return pictureOrigin(shot, star_map, from, size).has_value();
        });
    };

    // Its top-left corner shows at first, first column and row included.
    const QSize block(60, 60);
    const std::optional<QPoint> first =
        pictureOrigin(showing({0, 0}, block), star_map, {0, 0}, block);
    ASSERT_TRUE(first) << at << ": the picture's top-left corner is not on the screen";

    // The wheel over the picture, down and with Shift to the right, as far
    // as it goes.
    const QPoint over = *first + QPoint(block.width(), block.height());
    const QString wheel_down = QStringLiteral("5");
    x.xdotool({QStringLiteral("mousemove"),
               QString::number(over.x()),
               QString::number(over.y()),
               QStringLiteral("click"),
               QStringLiteral("--repeat"),
               QStringLiteral("40"),
               QStringLiteral("--delay"),
               QStringLiteral("20"),
               wheel_down,
               QStringLiteral("keydown"),
               QStringLiteral("shift"),
               QStringLiteral("click"),
               QStringLiteral("--repeat"),
               QStringLiteral("40"),
               QStringLiteral("--delay"),
               QStringLiteral("20"),
               wheel_down,
               QStringLiteral("keyup"),
               QStringLiteral("shift"),
               QStringLiteral("mousemove"),
               QString::number(GetParam().width() - 2),
               QString::number(GetParam().height() - 2)});

    // Its bottom-right corner shows, last column and row included: the
    // picture is panned to its far ends, as no other place shows it whole.
    const QPoint corner(star_map.width() - block.width(), star_map.height() - block.height());
    const Screenshot shot = showing(corner, block);
    const std::optional<QPoint> last = pictureOrigin(shot, star_map, corner, block);
    ASSERT_TRUE(last) << at << ": the picture's bottom-right corner is not on the screen";
    EXPECT_LT(last->x(), first->x()) << at;
    EXPECT_LT(last->y(), first->y()) << at;
    // Beyond its last column and below its last row the box shows nothing of
    // any picture: one colour along each.
    const QPoint end = *last + QPoint(star_map.width(), star_map.height());
    for (int y = end.y() - block.height(); y < end.y(); ++y) {
        EXPECT_EQ(shot.pixel({end.x(), y}), shot.pixel({end.x(), end.y() - 1}))
            << at << " row " << y;
    }
    for (int x_at = end.x() - block.width(); x_at < end.x(); ++x_at) {
        EXPECT_EQ(shot.pixel({x_at, end.y()}), shot.pixel({end.x() - 1, end.y()}))
            << at << " column " << x_at;
    }
    EXPECT_TRUE(program.running());
}

INSTANTIATE_TEST_SUITE_P(Screens, StarMap, ::testing::Values(QSize(1024, 768), QSize(1366, 768)),
                         [](const ::testing::TestParamInfo<QSize>& info) {
                             return std::to_string(info.param.width()) + "x" +
                                    std::to_string(info.param.height());
                         });
