#pragma once

#include <QPushButton>

namespace vedalin::qt {

// A command button of the window, with a caption or a picture. A disabled
// one looks plainly disabled, its face and its picture greyed; the one that
// has the keyboard shows it with a frame that stands out on its face.
class CommandButton : public QPushButton {
public:
    explicit CommandButton(QWidget* parent) : QPushButton(parent) {}

    // The face and the ink of a disabled button with this face colour.
    static QColor disabledFace(const QColor& face);
    static QColor disabledInk(const QColor& face);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace vedalin::qt
