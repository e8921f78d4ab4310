#pragma once

#include "plots.h"

#include <QString>
#include <QWidget>
#include <functional>

namespace vedalin::desk {

// One of the report's plots drawn in the window, by the report's own
// drawing, at the size the report gives it.
class PlotView : public QWidget {
    Q_OBJECT

public:
    explicit PlotView(const QString& name, QWidget* parent = nullptr);

    // The drawing and its size; an empty drawing shows nothing.
    void setPlot(QSize size, PlotDrawing draw);
    QSize sizeHint() const override { return size_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSize size_{0, 0};
    PlotDrawing draw_;
};

} // namespace vedalin::desk
