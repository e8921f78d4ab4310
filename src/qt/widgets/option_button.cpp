#include "widgets/option_button.h"

#include "widgets/command_button.h"
#include "widgets/focus_cue.h"
#include "widgets/spoken.h"

#include <QStyleOptionButton>
#include <QStylePainter>
#include <algorithm>

namespace vedalin::qt {

namespace {

// The round button stands this far in from the square's left edge, and at
// least a pixel in from every edge, so that none of it is cut off.
constexpr int indicatorInset = 2;
constexpr int indicatorMargin = 1;

} // namespace

OptionButton::OptionButton(QWidget* parent) : QRadioButton(parent) {
    installSpokenControls();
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
    // The style's size where the square has room for it; in a smaller
    // square (a small window) a smaller round button, still round and whole.
    const int side =
        std::min({style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, &option, this),
                  style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, &option, this),
                  width() - 2 * indicatorMargin, height() - 2 * indicatorMargin});
    const int inset = std::clamp((width() - side) / 2, indicatorMargin, indicatorInset);
    option.rect = QRect(inset, (height() - side) / 2, side, side);
    painter.drawPrimitive(QStyle::PE_IndicatorRadioButton, option);
    if (showsFocusCue(this)) {
        drawFocusCue(painter, rect(), square);
    }
}

} // namespace vedalin::qt
