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
              const std::vector<const Control*>& controls, const DrawControl& draw_control) {
        drawForm(window, surface, font_holder, form);
        drawControls(controls, draw_control);
    }
    // The two halves, for a window that makes its widgets as it first draws
    // them: the form first, so that they are made in its font and colours.
    void drawForm(QWidget* window, QWidget* surface, QWidget* font_holder, const WindowModel& form);
    void drawControls(const std::vector<const Control*>& controls, const DrawControl& draw_control);
    bool drawnOnce() const { return controls_drawn_; }

private:
    std::vector<Control> controls_;
    WindowModel form_;
    bool form_drawn_ = false;
    bool controls_drawn_ = false;
};

} // namespace vedalin::qt
