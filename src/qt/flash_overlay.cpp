#include "flash_overlay.h"

#include <QPainter>
#include <QTimer>
#include <array>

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
}

QImage FlashOverlay::paintPoints(const std::vector<FlashPoint>& points, int pen_width,
                                 double pixels_per_twip, QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // The points of one colour in one call.
    std::array<QList<QPointF>, consolePalette.size()> by_colour;
    for (const FlashPoint& p : points) {
        by_colour[size_t(p.colour) % consolePalette.size()].append(
            QPointF(p.x * pixels_per_twip, p.y * pixels_per_twip));
    }
    QPainter painter(&image);
    for (size_t k = 0; k < by_colour.size(); ++k) {
        painter.setPen(QPen(QColor(consolePalette[k]), pen_width, Qt::SolidLine, Qt::SquareCap));
        painter.drawPoints(by_colour[k].constData(), int(by_colour[k].size()));
    }
    return image;
}

void FlashOverlay::flash(const std::vector<FlashPoint>& points, int pen_width,
                         double pixels_per_twip) {
    setGeometry(parentWidget()->rect());
    image_ = paintPoints(points, pen_width, pixels_per_twip, size());
    raise();
    show();
    update();
}

void FlashOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, image_);
    // Shown once, then cleared: the next event turns the layer off again.
    QTimer::singleShot(0, this, [this] {
        hide();
        image_ = QImage();
    });
}

} // namespace vedalin::qt
