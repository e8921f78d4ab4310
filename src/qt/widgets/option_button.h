#pragma once

#include <QRadioButton>

namespace vedalin::qt {

// An answer's option button, a square with the round button at its left.
// The whole square takes a click, at every size of the window. An answer
// that cannot be chosen (locked, or removed by the hint) looks disabled,
// except the one chosen, which stays plain to see. A click does not check
// it or clear it on its own: the model decides, and the drawing of the model
// shows it.
class OptionButton : public QRadioButton {
public:
    explicit OptionButton(QWidget* parent);

protected:
    bool hitButton(const QPoint& at) const override;
    void nextCheckState() override {}
    void paintEvent(QPaintEvent* event) override;
};

} // namespace vedalin::qt
