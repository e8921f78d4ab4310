#include "widgets/command_button.h"

#include "widgets/focus_cue.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace vedalin::qt {

namespace {

// A disabled face is the face's own lightness without its colour, drawn
// halfway to this grey.
constexpr int disabledGrey = 160;
// Its ink stands this far from it: readable, but plainly not at work.
constexpr int inkDistance = 48;

// The picture in one colour, its shape kept by its alpha.
QPixmap inOneColour(const QPixmap& picture, const QColor& colour) {
    QPixmap tinted(picture.size());
    tinted.setDevicePixelRatio(picture.devicePixelRatio());
    tinted.fill(Qt::transparent);
    QPainter painter(&tinted);
    painter.drawPixmap(0, 0, picture);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(tinted.rect(), colour);
    return tinted;
}

} // namespace

QColor CommandButton::disabledFace(const QColor& face) {
    const int grey = (qGray(face.rgb()) + disabledGrey) / 2;
    return {grey, grey, grey};
}

QColor CommandButton::disabledInk(const QColor& face) {
    const int grey = disabledFace(face).red();
    const int ink = grey < 128 ? grey + inkDistance : grey - inkDistance;
    return {ink, ink, ink};
}

void CommandButton::paintEvent(QPaintEvent* event) {
    if (isEnabled()) {
        QPushButton::paintEvent(event);
        if (showsFocusCue(this)) {
            QPainter painter(this);
            constexpr int inside = 3;
            drawFocusCue(painter, rect().adjusted(inside, inside, -inside, -inside),
                         palette().color(QPalette::Button));
        }
        return;
    }
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QColor face = palette().color(QPalette::Active, QPalette::Button);
    const QColor ink = disabledInk(face);
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        option.palette.setColor(group, QPalette::Button, disabledFace(face));
        option.palette.setColor(group, QPalette::ButtonText, ink);
    }
    if (!option.icon.isNull()) {
        QIcon greyed;
        greyed.addPixmap(inOneColour(icon().pixmap(iconSize()), ink), QIcon::Disabled);
        option.icon = greyed;
    }
    painter.drawControl(QStyle::CE_PushButton, option);
}

} // namespace vedalin::qt
