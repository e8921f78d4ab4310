/*
 * Compares a model with the copy kept from its last drawing and draws the differences. The form is
 * applied whole when any part of it differs; controls are matched by their position in the list,
 * so callers must keep its order the same from one call to the next.
 */
#include "widgets/drawn_screen.h"

#include "widgets/control_widgets.h"

#include <QPalette>
#include <QWidget>

namespace vedalin::qt {

void DrawnScreen::drawForm(QWidget* window, QWidget* surface, QWidget* font_holder,
                           const WindowModel& form) {
    if (form_drawn_ && form_ == form) {
        return;
    }
    window->setWindowTitle(form.caption);
    QPalette palette = surface->palette();
    palette.setColor(QPalette::Window, toQColor(form.backColor));
    palette.setColor(QPalette::WindowText, toQColor(form.foreColor));
    surface->setPalette(palette);
    font_holder->setFont(toQFont(form.font));
    form_ = form;
    form_drawn_ = true;
}

void DrawnScreen::drawControls(const std::vector<const Control*>& controls,
                               const DrawControl& draw_control) {
    controls_.resize(controls.size());
    for (size_t i = 0; i < controls.size(); ++i) {
        const Control* before = controls_drawn_ ? &controls_[i] : nullptr;
        if (before == nullptr || !(*before == *controls[i])) {
            draw_control(*controls[i], before);
            // Copied after drawing, because before points at this very element.
            controls_[i] = *controls[i];
        }
    }
    controls_drawn_ = true;
}

} // namespace vedalin::qt
