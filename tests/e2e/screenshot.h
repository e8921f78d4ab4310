#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <cstdint>

namespace vedalin::e2e {

struct Rgb {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    bool operator==(const Rgb&) const = default;
};

// A picture of the screen as 8-bit RGB triples, row by row.
class Screenshot {
public:
    Screenshot() = default;
    Screenshot(QByteArray rgb, int width, int height);

    bool isNull() const { return width_ == 0; }
    int width() const { return width_; }
    int height() const { return height_; }
    Rgb pixel(QPoint at) const;
    // The picture as an image, to be saved or compared with one.
    QImage image() const;

    // The smallest rectangle that holds every pixel of this colour; empty
    // when there is none.
    QRect regionOf(Rgb colour) const;

    // The area as a binary PGM picture for a text reader: every pixel made
    // `scale` times larger, dark (below `threshold_percent` of full
    // brightness) black, the rest white.
    QByteArray blackOnWhite(QRect area, int scale, int threshold_percent) const;

private:
    QByteArray rgb_;
    int width_ = 0;
    int height_ = 0;
};

} // namespace vedalin::e2e
