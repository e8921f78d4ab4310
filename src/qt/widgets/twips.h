#pragma once

#include "presentation/screen_model.h"

#include <QColor>
#include <QRect>

namespace vedalin::qt {

inline constexpr double twipsPerInch = 1440.0;

// Converts the window's twips (1/1440 inch) to pixels at a logical DPI.
class Twips {
public:
    explicit Twips(double dpi) : dpi_(dpi) {}
    int toPixels(int twips) const { return qRound(twips * dpi_ / twipsPerInch); }
    // From its edges: controls that meet in twips meet in pixels, with no
    // row of pixels between them and none shared.
    QRect toPixels(const Geometry& g) const {
        const int left = toPixels(g.x);
        const int top = toPixels(g.y);
        return QRect(left, top, toPixels(g.x + g.width) - left, toPixels(g.y + g.height) - top);
    }
    double dpi() const { return dpi_; }
    // Pixels per twip, for what is drawn point by point (the picture, the
    // flash).
    double pixelsPerTwip() const { return dpi_ / twipsPerInch; }

private:
    double dpi_;
};

inline QColor toQColor(Color color) {
    const Color c = resolveColor(color);
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

} // namespace vedalin::qt
