#include "presentation/layout.h"

#include "app/controls.h"

#include <cmath>

namespace vedalin {

namespace {

// Every control that takes part, with its slot, in the order the ratios are
// taken: Text_otg(0..7), cmdTest(0..5), Otgowor(1..6), Label1(0..3),
// Text_Dru(0..4), klas(0..1), Shape_Lenta(0..6), Frame1, then from slot 40
// Picture_T and its two scroll bars.
template <typename Screen, typename Visit> void forEachSlot(Screen& s, Visit visit) {
    int slot = 0;
    for (auto& c : s.Text_otg) {
        visit(slot++, c);
    }
    for (auto& c : s.cmdTest) {
        visit(slot++, c);
    }
    for (size_t k = 1; k < s.Otgowor.size(); ++k) {
        visit(slot++, s.Otgowor[k]);
    }
    for (auto& c : s.Label1) {
        visit(slot++, c);
    }
    for (auto& c : s.Text_Dru) {
        visit(slot++, c);
    }
    for (auto& c : s.klas) {
        visit(slot++, c);
    }
    for (auto& c : s.Shape_Lenta) {
        visit(slot++, c);
    }
    visit(slot++, s.Frame1);
    slot = pictureSlot;
    visit(slot++, s.Picture_T);
    visit(slot++, s.HScroll_T);
    visit(slot++, s.VScroll_T);
}

} // namespace

LayoutRatios captureLayout(const ScreenModel& screen, float client_width, float client_height,
                           int option_count) {
    LayoutRatios r{};
    const float w = client_width;
    const float h = client_height;
    forEachSlot(screen, [&](int slot, const Control& c) {
        const Geometry& g = c.geometry;
        r[slot] = {w / float(g.x), h / float(g.y), w / float(g.width), h / float(g.height)};
    });
    // Room for the information box where a test has fewer than six options:
    // it starts where the first answer box left free starts and takes the
    // height of the last one with its own.
    const Geometry& sixth = screen.Text_otg[6].geometry;
    const Geometry& fifth = screen.Text_otg[5].geometry;
    const Geometry& info = screen.Text_otg[InformationBox].geometry;
    if (option_count == 5) {
        r[InformationBox][RatioTop] = h / float(sixth.y);
    } else if (option_count < 5) {
        r[InformationBox][RatioTop] = h / float(fifth.y);
    }
    if (option_count < 6) {
        r[InformationBox][RatioHeight] = h / float(sixth.height + info.height);
    }
    return r;
}

float ratioLeft(const LayoutRatios& r, int slot, float client_width) {
    return client_width / r[slot][RatioLeft];
}
float ratioTop(const LayoutRatios& r, int slot, float client_height) {
    return client_height / r[slot][RatioTop];
}
float ratioWidth(const LayoutRatios& r, int slot, float client_width) {
    return client_width / r[slot][RatioWidth];
}
float ratioHeight(const LayoutRatios& r, int slot, float client_height) {
    return client_height / r[slot][RatioHeight];
}

Geometry scaleFromCapture(const Geometry& at_capture, float client_width, float client_height) {
    const double sx = double(client_width) / designClientWidth;
    const double sy = double(client_height) / designClientHeight;
    const auto edge = [](int twips, double scale) { return int(std::lround(twips * scale)); };
    const int left = edge(at_capture.x, sx);
    const int top = edge(at_capture.y, sy);
    return {left, top, edge(at_capture.x + at_capture.width, sx) - left,
            edge(at_capture.y + at_capture.height, sy) - top};
}

void applyLayout(ScreenModel& screen, const LayoutRatios& ratios, float client_width,
                 float client_height) {
    const auto twips = [](float value) { return int(std::lround(value)); };
    forEachSlot(screen, [&](int slot, Control& c) {
        c.geometry.x = twips(ratioLeft(ratios, slot, client_width));
        c.geometry.y = twips(ratioTop(ratios, slot, client_height));
        c.geometry.width = twips(ratioWidth(ratios, slot, client_width));
        // A combo box's height is its font's.
        if (c.kind != ControlKind::ComboBox) {
            c.geometry.height = twips(ratioHeight(ratios, slot, client_height));
        }
    });
}

} // namespace vedalin
