#pragma once

#include "app/host.h"

#include <QImage>
#include <QWidget>

namespace vedalin::qt {

// A transparent layer over the window's client area that shows the penalty
// hold's points for one frame and then nothing: all points are drawn into
// one image in one pass, so the flash costs one paint, not one per point.
class FlashOverlay : public QWidget {
public:
    explicit FlashOverlay(QWidget* parent);

    // Points in twips of the client area, converted at the given pixels per
    // twip; the layer shows them at the next paint and clears itself after.
    void flash(const std::vector<FlashPoint>& points, int pen_width, double pixels_per_twip);
    const QImage& image() const { return image_; }

    // The image of the points, for the window and its benchmark.
    static QImage paintPoints(const std::vector<FlashPoint>& points, int pen_width,
                              double pixels_per_twip, QSize size);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
};

} // namespace vedalin::qt
