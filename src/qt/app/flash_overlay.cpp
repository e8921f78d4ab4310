#include "app/flash_overlay.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cmath>

namespace vedalin::qt {

namespace {

// The 16 colours of the classic console palette, by their numbers.
constexpr std::array<QRgb, 16> consolePalette = {
    qRgb(0, 0, 0),       qRgb(0, 0, 128),   qRgb(0, 128, 0),   qRgb(0, 128, 128),
    qRgb(128, 0, 0),     qRgb(128, 0, 128), qRgb(128, 128, 0), qRgb(192, 192, 192),
    qRgb(128, 128, 128), qRgb(0, 0, 255),   qRgb(0, 255, 0),   qRgb(0, 255, 255),
    qRgb(255, 0, 0),     qRgb(255, 0, 255), qRgb(255, 255, 0), qRgb(255, 255, 255),
};

} // namespace

FlashOverlay::FlashOverlay(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
    clear_timer_.setSingleShot(true);
    clear_timer_.setTimerType(Qt::PreciseTimer);
    clear_timer_.setInterval(shownMs);
    connect(&clear_timer_, &QTimer::timeout, this, [this] { clear(); });
}

QImage FlashOverlay::paintPoints(const std::vector<FlashPoint>& points, int pen_width,
                                 double pixels_per_twip, QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Each point a square of the pen's width, its pixel rows written
    // straight into the image: a painter stroking 30 000 wide points as
    // paths takes several frames.
    const int half = pen_width / 2;
    const int width = image.width();
    const int height = image.height();
    uchar* const bits = image.bits();
    const qsizetype line_bytes = image.bytesPerLine();
    for (const FlashPoint& p : points) {
        const QRgb colour = consolePalette[size_t(p.colour) % consolePalette.size()];
        const int cx = int(std::floor(p.x * pixels_per_twip));
        const int cy = int(std::floor(p.y * pixels_per_twip));
        const int left = std::max(cx - half, 0);
        const int right = std::min(cx - half + pen_width, width);
        const int top = std::max(cy - half, 0);
        const int bottom = std::min(cy - half + pen_width, height);
        if (left >= right || top >= bottom) {
            continue; // wholly outside the client area
        }
        for (int y = top; y < bottom; ++y) {
            auto* row = reinterpret_cast<QRgb*>(bits + y * line_bytes);
            std::fill(row + left, row + right, colour);
        }
    }
    return image;
}

void FlashOverlay::flash(const std::vector<FlashPoint>& points, int pen_width,
                         double pixels_per_twip) {
    setGeometry(parentWidget()->rect());
    image_ = paintPoints(points, pen_width, pixels_per_twip, size());
    clear_timer_.stop();
    raise();
    show();
    update();
}

void FlashOverlay::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // What lies under a part repainted while the points are shown (the
    // clock's label) gets its points back.
    painter.drawImage(event->rect().topLeft(), image_, event->rect());
    // From the frame that first shows them.
    if (!clear_timer_.isActive() && !image_.isNull()) {
        clear_timer_.start();
    }
}

void FlashOverlay::clear() {
    hide();
    image_ = QImage();
}

} // namespace vedalin::qt
