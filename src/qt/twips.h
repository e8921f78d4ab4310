#pragma once

#include "app/screen_model.h"

#include <QColor>
#include <QRect>

namespace vedalin::qt {

inline constexpr double twipsPerInch = 1440.0;

// Converts the window's twips (1/1440 inch) to pixels at a logical DPI.
class Twips {
public:
    explicit Twips(double dpi) : dpi_(dpi) {}
    int toPixels(int twips) const { return qRound(twips * dpi_ / twipsPerInch); }
    QRect toPixels(const Geometry& g) const {
        return QRect(toPixels(g.x), toPixels(g.y), toPixels(g.width), toPixels(g.height));
    }
    double dpi() const { return dpi_; }

private:
    double dpi_;
};

inline QColor toQColor(Color color) {
    const Color c = resolveColor(color);
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

} // namespace vedalin::qt
