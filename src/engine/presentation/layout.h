#pragma once

#include "app/screen_model.h"

#include <array>

namespace vedalin {

// The window's layout as ratios of its client size: for each control that
// takes part, client width ÷ left, client height ÷ top, client width ÷ width
// and client height ÷ height, as 32-bit floats. A layout pass places every
// control again from the ratios and the client size of that moment, so the
// window keeps its proportions at any size.
inline constexpr int layoutSlots = 71;
using LayoutRatios = std::array<std::array<float, 4>, layoutSlots>;
enum LayoutColumn : int { RatioLeft = 0, RatioTop = 1, RatioWidth = 2, RatioHeight = 3 };

// The slots, in the fixed order the ratios are taken and applied.
inline constexpr int firstShapeSlot = 31; // Shape_Lenta(0)
inline constexpr int frameSlot = 38;
inline constexpr int pictureSlot = 40; // the counter jumps to 40 after Frame1
inline constexpr int hscrollSlot = 41;
inline constexpr int vscrollSlot = 42;

// The window's client area at its design size (11880 x 8310 twips outer):
// less a border of 45 twips each side, and high enough that every control
// of the design lies inside it (the lowest, the bottom bar, ends at 8150).
// The window opens maximised, so the layout is taken at this size and not at
// the size it shows up with.
inline constexpr int designClientWidth = 11790;
inline constexpr int designClientHeight = 8220;

// Ratios of the screen's controls at a client size; with fewer than six
// options the information box takes the room of the answer boxes left free.
LayoutRatios captureLayout(const ScreenModel& screen, float client_width, float client_height,
                           int option_count);

// Places every control that takes part from the ratios and a client size;
// the class combo boxes keep their height.
void applyLayout(ScreenModel& screen, const LayoutRatios& ratios, float client_width,
                 float client_height);

// A geometry taken at the size the layout was captured at, at another client
// size: each edge scaled on its own and taken to whole twips, so that shapes
// that meet at the capture size meet at every size, and none that stand
// apart comes to overlap another.
Geometry scaleFromCapture(const Geometry& at_capture, float client_width, float client_height);

// A control's geometry from its row of ratios.
float ratioLeft(const LayoutRatios& r, int slot, float client_width);
float ratioTop(const LayoutRatios& r, int slot, float client_height);
float ratioWidth(const LayoutRatios& r, int slot, float client_width);
float ratioHeight(const LayoutRatios& r, int slot, float client_height);

} // namespace vedalin
