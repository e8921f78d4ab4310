#include "option_button.h"

#include "command_button.h"
#include "focus_cue.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace vedalin::qt {

namespace {

// The round button stands this far in from the square's left edge, so that
// none of it is cut off.
constexpr int indicatorInset = 2;

} // namespace

OptionButton::OptionButton(QWidget* parent) : QRadioButton(parent) {
    // The model decides which option is selected.
    setAutoExclusive(false);
    // Its background is the control's colour, as other controls show
    // theirs, instead of the style's button colour.
    setBackgroundRole(QPalette::Window);
}

bool OptionButton::hitButton(const QPoint& at) const {
    return rect().contains(at);
}

void OptionButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QColor square = palette().color(QPalette::Active, QPalette::Window);
    if (isChecked() && !isEnabled()) {
        option.state |= QStyle::State_Enabled;
        option.palette.setCurrentColorGroup(QPalette::Active);
    } else if (!isEnabled()) {
        // Greyed as a disabled command button is: the square and the round
        // button's face one grey, its ring the grey ink.
        const QColor face = CommandButton::disabledFace(square);
        painter.fillRect(rect(), face);
        option.palette.setColor(QPalette::Disabled, QPalette::Base, face);
        option.palette.setColor(QPalette::Disabled, QPalette::Window, face);
        option.palette.setColor(QPalette::Disabled, QPalette::Text,
                                CommandButton::disabledInk(square));
    }
    const int width = style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, &option, this);
    const int height = style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, &option, this);
    option.rect = QRect(indicatorInset, (this->height() - height) / 2, width, height);
    painter.drawPrimitive(QStyle::PE_IndicatorRadioButton, option);
    if (showsFocusCue(this)) {
        drawFocusCue(painter, rect(), square);
    }
}

} // namespace vedalin::qt
