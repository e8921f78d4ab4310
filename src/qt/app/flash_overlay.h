#pragma once

#include "window/host.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

namespace vedalin::qt {

// A transparent layer over the window's client area that shows the penalty
// hold's points for a moment and then nothing: all points are drawn into
// one image in one pass, so the flash costs one paint, not one per point.
class FlashOverlay : public QWidget {
public:
    // How long the points stay on the screen from their first frame: long
    // enough to be seen on any screen (a frame or two of a compositor can
    // pass unseen), short enough to be a flash.
    static constexpr int shownMs = 200;

    explicit FlashOverlay(QWidget* parent);

    // Points in twips of the client area, converted at the given pixels per
    // twip; the layer shows them from the next paint for shownMs and then
    // clears itself. The mouse goes through it to the window all the while.
    void flash(const std::vector<FlashPoint>& points, int pen_width, double pixels_per_twip);
    const QImage& image() const { return image_; }

    // The image of the points, for the window and its benchmark.
    static QImage paintPoints(const std::vector<FlashPoint>& points, int pen_width,
                              double pixels_per_twip, QSize size);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void clear();

    QImage image_;
    // Started by the first paint of a flash; clears the layer.
    QTimer clear_timer_;
};

} // namespace vedalin::qt
