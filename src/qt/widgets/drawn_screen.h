#pragma once

#include "presentation/screen_model.h"

#include <functional>
#include <vector>

class QWidget;

namespace vedalin::qt {

// What a window last drew of its model, so that each render draws only what
// changed: the caption, the colours and font of the window, and each control.
// The window and the colour dialog draw their models through one of these.
class DrawnScreen {
public:
    // Draws one control: everything when before is null, else what differs
    // from before.
    using DrawControl = std::function<void(const Control& control, const Control* before)>;

    // The form's caption goes to window, its colours to surface, its font to
    // font_holder (the whole window, or the surface alone where the menu bar
    // keeps the system's font).
    void draw(QWidget* window, QWidget* surface, QWidget* font_holder, const WindowModel& form,
              const std::vector<const Control*>& controls, const DrawControl& draw_control);
    bool drawnOnce() const { return drawn_once_; }

private:
    std::vector<Control> controls_;
    WindowModel form_;
    bool drawn_once_ = false;
};

} // namespace vedalin::qt
