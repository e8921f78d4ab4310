#include "widgets/drawn_screen.h"

#include "widgets/control_widgets.h"

#include <QPalette>
#include <QWidget>

namespace vedalin::qt {

void DrawnScreen::draw(QWidget* window, QWidget* surface, QWidget* font_holder,
                       const WindowModel& form, const std::vector<const Control*>& controls,
                       const DrawControl& draw_control) {
    if (!drawn_once_ || !(form_ == form)) {
        window->setWindowTitle(form.caption);
        QPalette palette = surface->palette();
        palette.setColor(QPalette::Window, toQColor(form.backColor));
        palette.setColor(QPalette::WindowText, toQColor(form.foreColor));
        surface->setPalette(palette);
        font_holder->setFont(toQFont(form.font));
        form_ = form;
    }
    controls_.resize(controls.size());
    for (size_t i = 0; i < controls.size(); ++i) {
        const Control* before = drawn_once_ ? &controls_[i] : nullptr;
        if (before == nullptr || !(*before == *controls[i])) {
            draw_control(*controls[i], before);
            controls_[i] = *controls[i];
        }
    }
    drawn_once_ = true;
}

} // namespace vedalin::qt
