#pragma once

#include "presentation/screen_model.h"

#include <QWidget>

namespace vedalin::qt {

// A filled shape of the window: a rectangle, or for the oval and circle
// kinds a bar with round ends, with its border.
class ShapeWidget : public QWidget {
public:
    explicit ShapeWidget(QWidget* parent) : QWidget(parent) {}
    void setShape(ShapeKind shape, BorderStyle border, const QColor& fill, const QColor& line);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ShapeKind shape_ = ShapeKind::Rectangle;
    BorderStyle border_ = BorderStyle::None;
    QColor fill_;
    QColor line_;
};

} // namespace vedalin::qt
