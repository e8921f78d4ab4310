#pragma once

#include "presentation/screen_model.h"

#include <array>

namespace vedalin {

// The elements of gauge[]: the bars' geometry and running values, in twips
// where they are lengths. The numbers not named here are used by nobody.
enum Gauge : int {
    GreenSteps = 0, // correct steps drawn on the answer bar
    RedTop = 1,     // Shape_Lenta(2)
    GreenTop = 2,   // Shape_Lenta(3)
    WhiteTop = 3,   // Shape_Lenta(4); never changes
    RedHeight = 4,
    GreenHeight = 5,
    WhiteHeight = 6,
    AnswerStep = 7,          // bar height per question
    EvaluationStepDrawn = 9, // "Оцени" already drew this position's step
    TimeLeftTop = 11,        // Shape_Lenta(0)
    TimeUsedTop = 12,        // Shape_Lenta(1)
    TimeLeftHeight = 15,
    TimeUsedHeight = 16,
    SecondsDrawn = 19,    // on the time bar since its last reset
    TimeStep = 20,        // bar height per second
    RowsLeftLeft = 21,    // Shape_Lenta(5)
    RowsWrittenLeft = 22, // Shape_Lenta(6); never changes
    RowsLeftWidth = 25,
    RowsWrittenWidth = 26,
    RowSteps = 29, // steps drawn on the bottom bar
    RowStep = 30,  // bar width per question
};

inline constexpr int gaugeSlots = 31;

// The bars' own part of the run state: the gauges, and the shapes
// Shape_Lenta(0..6) as the bars' procedures set them from the gauges, in
// twips of the client size the layout was taken at (the gauges' own units).
// The window shows the shapes scaled to its present size, so that every bar
// shows at any size what it shows at the design size.
struct BarGauges {
    std::array<float, gaugeSlots> gauge{};
    std::array<Geometry, 7> shapes{};

    float& operator[](Gauge g) { return gauge[g]; }
    float operator[](Gauge g) const { return gauge[g]; }
    bool operator==(const BarGauges&) const = default;
};

} // namespace vedalin
