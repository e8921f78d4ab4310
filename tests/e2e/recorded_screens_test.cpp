// What the student sees, pixel for pixel as it was recorded: the start
// screen with the title picture, a question with its picture, and the exit
// question's box over it, the real program under openbox at the two screen
// sizes of a lab. The recorded screens are in tests/fixtures/screens/<size>/,
// each scene in the frames it shows (the name box's text cursor blinks, so
// the start screen has two); scripts/record-screens records them again.
#include "lab_run.h"
#include "program_run.h"
#include "x_server.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QThread>
#include <gtest/gtest.h>

using namespace vedalin;
using namespace vedalin::e2e;

namespace {

// Set to the fixtures' folder, the test records the screens there instead of
// comparing (and then reports itself skipped, as it checked nothing).
constexpr char recordVariable[] = "VEDALIN_RECORD_SCREENS";

// A scene has come once the screen shows one of its frames this soon.
constexpr int sceneMs = 15000;
// Then it is watched at least this long, longer than the text cursor's
// blink (a second), and until every frame of the scene has shown.
constexpr int watchMs = 2500;
// Recording waits this long for the screen to settle, then takes the frames
// it shows this long; a frame seen only once was caught on its way.
constexpr int settleMs = 1500;
constexpr int recordMs = 3500;
constexpr int framesAtMost = 2;

QString sizeName(QSize size) {
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// Where the pixels of two pictures of the screen differ, and how many do.
struct Difference {
    qsizetype pixels = 0;
    QRect where;
};
Difference difference(const QImage& a, const QImage& b) {
    Difference d;
    if (a.size() != b.size()) {
        d.pixels = qsizetype(a.width()) * a.height();
        d.where = a.rect();
        return d;
    }
    for (int y = 0; y < a.height(); ++y) {
        const auto* row_a = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* row_b = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if (row_a[x] != row_b[x]) {
                ++d.pixels;
                d.where |= QRect(x, y, 1, 1);
            }
        }
    }
    return d;
}

QImage comparable(const QImage& picture) {
    return picture.convertToFormat(QImage::Format_RGB32);
}

class RecordedScreens : public OnAnXServer, public ::testing::WithParamInterface<QSize> {
protected:
    RecordedScreens()
        : OnAnXServer(GetParam()), record_(qEnvironmentVariable(recordVariable)),
          folder_(QDir(record_.isEmpty() ? QStringLiteral(VEDALIN_FIXTURES "/screens") : record_)
                      .filePath(sizeName(GetParam()))) {}

    bool recording() const { return !record_.isEmpty(); }
    const QString& recordFolder() const { return record_; }

    // The scene's frames as they were recorded, or recorded now.
    void scene(const QString& name) {
        if (recording()) {
            record(name);
        } else {
            compare(name);
        }
    }

private:
    QString framePath(const QString& scene, int n) const {
        return QDir(folder_).filePath(QStringLiteral("%1-%2.png").arg(scene).arg(n));
    }

    void record(const QString& scene) {
        QThread::msleep(settleMs);
        QList<QImage> frames;
        QList<int> seen;
        QElapsedTimer watch;
        watch.start();
        while (watch.elapsed() < recordMs) {
            const QImage shot = comparable(x.screenshot().image());
            const qsizetype at = frames.indexOf(shot);
            if (at < 0) {
                frames << shot;
                seen << 1;
            } else {
                ++seen[at];
            }
        }
        ASSERT_LE(frames.size(), framesAtMost)
            << scene.toStdString() << ": the screen kept changing";
        for (int count : seen) {
            ASSERT_GE(count, 2) << scene.toStdString() << ": a frame caught on its way";
        }
        ASSERT_TRUE(QDir().mkpath(folder_));
        for (int n = 1; n <= framesAtMost; ++n) {
            QFile::remove(framePath(scene, n));
        }
        for (int n = 1; n <= frames.size(); ++n) {
            ASSERT_TRUE(
                frames[n - 1].convertToFormat(QImage::Format_RGB888).save(framePath(scene, n)));
        }
    }

    void compare(const QString& scene) {
        const std::string at = sizeName(GetParam()).toStdString() + ' ' + scene.toStdString();
        QList<QImage> frames;
        for (int n = 1; QFile::exists(framePath(scene, n)); ++n) {
            frames << comparable(QImage(framePath(scene, n)));
            ASSERT_FALSE(frames.back().isNull()) << framePath(scene, n).toStdString();
        }
        ASSERT_FALSE(frames.isEmpty()) << at << ": nothing recorded in " << folder_.toStdString();
        QList<bool> shown(frames.size(), false);
        const auto match = [&](const QImage& shot) {
            const qsizetype n = frames.indexOf(shot);
            if (n >= 0) {
                shown[n] = true;
            }
            return n >= 0;
        };
        // Until the scene has come; then every picture is one of its frames.
        QImage shot;
        const QDeadlineTimer deadline(sceneMs);
        do {
            shot = comparable(x.screenshot().image());
        } while (!match(shot) && !deadline.hasExpired());
        // Watched a while, and on (on a slow machine pictures come seldom)
        // until every frame has shown.
        const auto allShown = [&] { return !shown.contains(false); };
        if (match(shot)) {
            QElapsedTimer watch;
            watch.start();
            while (watch.elapsed() < watchMs || (!allShown() && watch.elapsed() < sceneMs)) {
                shot = comparable(x.screenshot().image());
                if (!match(shot)) {
                    break;
                }
            }
        }
        if (match(shot)) {
            for (qsizetype n = 0; n < frames.size(); ++n) {
                EXPECT_TRUE(shown[n]) << at << ": frame " << n + 1 << " never showed";
            }
            return;
        }
        // What the screen showed instead, beside the recorded frames.
        const QString seen = QDir::temp().filePath(
            QStringLiteral("vedalin-screens-%1-%2.png").arg(sizeName(GetParam()), scene));
        shot.save(seen);
        std::string differences;
        for (qsizetype n = 0; n < frames.size(); ++n) {
            const Difference d = difference(shot, frames[n]);
            differences += "\n  frame " + std::to_string(n + 1) + ": " + std::to_string(d.pixels) +
                           " pixels differ within " + std::to_string(d.where.x()) + "," +
                           std::to_string(d.where.y()) + " " + std::to_string(d.where.width()) +
                           "x" + std::to_string(d.where.height());
        }
        ADD_FAILURE() << at << ": the screen is not as recorded (it is in " << seen.toStdString()
                      << ")" << differences;
    }

    QString record_;
    QString folder_;
};

} // namespace

TEST_P(RecordedScreens, TheStudentSeesThemPixelForPixel) {
    ASSERT_TRUE(x.startWindowManager()) << "openbox does not manage the screen";
    // The pointer rests in the corner, over the window's background once the
    // window fills the screen, where nothing shows a tooltip or a hover.
    const QSize screen = GetParam();
    x.xdotool({QStringLiteral("mousemove"), QString::number(screen.width() - 3),
               QString::number(screen.height() - 3)});
    BuiltInLab lab({});
    ProgramRun program(x, lab.path());
    ASSERT_TRUE(program.started());
    const std::optional<WindowId> window = x.waitForWindow(captionBeforeStart());
    ASSERT_TRUE(window) << "no window captioned " << captionBeforeStart().toStdString();
    ASSERT_TRUE(x.waitForFocus(*window));
    scene(QStringLiteral("start"));

    // Registered, "Въведи": the first question, with its picture.
    typeRegistration(x, QStringLiteral("Юлия Щерева Дъбова"), QStringLiteral("5"),
                     QStringLiteral("10б"));
    x.keys({QStringLiteral("Return")});
    ASSERT_TRUE(x.waitForTitle(*window, captionOfTheRun()));
    scene(QStringLiteral("question"));

    // "Изход" from the menu: the box that asks whether to leave.
    x.keys({QStringLiteral("alt")});
    x.keys({QStringLiteral("Return")});
    const std::optional<WindowId> box = x.waitForWindow(boxTitle);
    ASSERT_TRUE(box) << "no box titled " << boxTitle.toStdString();
    ASSERT_TRUE(x.waitForFocus(*box));
    scene(QStringLiteral("box"));
    EXPECT_TRUE(program.running());
    if (recording()) {
        GTEST_SKIP() << "recorded in " << qPrintable(recordFolder()) << ", nothing compared";
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, RecordedScreens,
                         ::testing::Values(QSize(1024, 768), QSize(1920, 1080)),
                         [](const ::testing::TestParamInfo<QSize>& info) {
                             return sizeName(info.param).toStdString();
                         });
