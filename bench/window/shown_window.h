#pragma once

#include "app/main_window.h"
#include "presentation/controls.h"
#include "scratch_folder.h"
#include "window/main_form.h"

#include <QMap>
#include <QSize>
#include <memory>
#include <optional>

namespace vedalin::bench {

// The size the window's benchmarks are about: the screen of the offscreen
// platform main() sets up, which the window fills.
inline constexpr QSize benchScreen(1920, 1080);

// The sizes of the pictures added to the built-in test, in pixels. The
// question picture is larger than the viewer at the screen's size, so its
// scroll bars have a range to drag over; the explanation picture covers the
// viewer, so its reveal fills the whole box.
inline constexpr QSize questionPictureSize(1000, 800);
inline constexpr QSize explanationPictureSize(640, 480);

// The built-in test, with a question picture and an explanation picture on
// every question.
const TestContent& benchContent();

// One program start in a shown window, as main.cpp makes it: a test folder
// on the build's disk with a configuration of the given settings, the
// engine, the window loaded and shown filling the screen. With the
// production host (QtHost) the window takes the host's timers, boxes and
// flash, as in the program.
class ShownWindow {
public:
    ShownWindow(Host& host, const QMap<Setting, int>& settings);
    ~ShownWindow();

    // Each returns what went wrong, empty when all went as planned.
    // Loads, shows and waits until the window has been painted.
    QString open();
    // Types the student's data and presses "Въведи".
    QString start();
    // The two above, the second only when the first went as planned.
    QString openAndStart();

    // The student's clicks, through the widgets.
    void press(CommandButton button);
    void choose(int slot);

    Test_Nach& engine() { return *engine_; }
    qt::MainWindow& window() { return *window_; }
    QWidget* widget(const char* name) const { return window_->widget(QLatin1String(name)); }
    QWidget* client() const { return window_->centralWidget(); }

private:
    testing::ScratchFolder folder_;
    std::optional<Test_Nach> engine_;
    std::unique_ptr<qt::MainWindow> window_;
};

} // namespace vedalin::bench
