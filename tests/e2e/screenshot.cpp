#include "screenshot.h"

#include <algorithm>
#include <utility>

namespace vedalin::e2e {

namespace {

constexpr int channels = 3;

} // namespace

Screenshot::Screenshot(QByteArray rgb, int width, int height)
    : rgb_(std::move(rgb)), width_(width), height_(height) {
    if (rgb_.size() != qsizetype(width) * height * channels) {
        rgb_.clear();
        width_ = height_ = 0;
    }
}

Rgb Screenshot::pixel(QPoint at) const {
    if (at.x() < 0 || at.y() < 0 || at.x() >= width_ || at.y() >= height_) {
        return {};
    }
    const auto* p = reinterpret_cast<const uint8_t*>(rgb_.constData()) +
                    (qsizetype(at.y()) * width_ + at.x()) * channels;
    return {p[0], p[1], p[2]};
}

QImage Screenshot::image() const {
    QImage picture(width_, height_, QImage::Format_RGB888);
    for (int y = 0; y < height_; ++y) {
        std::copy_n(rgb_.constData() + qsizetype(y) * width_ * channels, width_ * channels,
                    reinterpret_cast<char*>(picture.scanLine(y)));
    }
    return picture;
}

QRect Screenshot::regionOf(Rgb colour) const {
    int left = width_, top = height_, right = -1, bottom = -1;
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            if (pixel({x, y}) == colour) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

QByteArray Screenshot::blackOnWhite(QRect area, int scale, int threshold_percent) const {
    area = area.intersected(QRect(0, 0, width_, height_));
    QByteArray pgm = "P5\n" + QByteArray::number(area.width() * scale) + ' ' +
                     QByteArray::number(area.height() * scale) + "\n255\n";
    constexpr int black = 0;
    constexpr int white = 255;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        QByteArray row;
        for (int x = area.left(); x <= area.right(); ++x) {
            const Rgb p = pixel({x, y});
            // Luma of Rec. 709, in per cent.
            const double luma = (0.2126 * p.r + 0.7152 * p.g + 0.0722 * p.b) * 100 / 255;
            row.append(scale, char(luma < threshold_percent ? black : white));
        }
        for (int i = 0; i < scale; ++i) {
            pgm += row;
        }
    }
    return pgm;
}

} // namespace vedalin::e2e
