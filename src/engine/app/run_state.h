#pragma once

#include "config/config_reader.h"
#include "content/reveal_table.h"
#include "platform/drive_type.h"
#include "presentation/layout.h"
#include "timing/gauges.h"

#include <QString>
#include <array>
#include <cstdint>

namespace vedalin {

// Per-question arrays are indexed by question number; index 0 is no question.
inline constexpr int questionSlots = 71;

// The navigation counters.
struct Nav {
    int16_t progress_steps = 0;
    int16_t hold_start = 0;
    int16_t position = 0;
    int16_t max_position = 0;
    int16_t question = 0;
    int16_t percent = 0;
};

// The whole state of a test run, created zeroed with the window and kept until
// the program ends. Widths are those the arithmetic of the program relies on.
struct RunState {
    uint8_t question_count = 0;
    uint8_t option_count = 0;
    QString test_code;
    QString config_path;
    QString marker_path;
    QString result_path;

    // The configuration as read: settings, text records, grade scale.
    ConfigContents config;

    int16_t time_limit = 0;
    int32_t question_seconds = 0;
    int32_t test_seconds = 0;
    uint8_t mandatory_count = 0;
    uint8_t seq_offset = 0;
    uint8_t seq_step = 0;
    QString option_order;
    QString digit_pool;

    std::array<int16_t, questionSlots> correct_answer{};
    std::array<int16_t, questionSlots> given_answer{};
    std::array<uint8_t, questionSlots> hint_used{};
    std::array<QString, questionSlots> help_flags;
    std::array<uint8_t, questionSlots> attempts{};
    std::array<int16_t, questionSlots> question_time{};
    // An answer frozen by "Обясни" or "Оцени" stays frozen for the rest of
    // the run, wherever the student goes.
    std::array<bool, questionSlots> answer_frozen{};

    Nav nav;
    // Upper indexes of Text_otg, cmdTest, Otgowor, Label1, Text_Dru, klas,
    // Shape_Lenta (element 0 unused).
    std::array<uint8_t, 8> control_count{};
    DriveType drive_type = DriveUnknown;

    LayoutRatios layout_ratio{};
    uint8_t shape_slot = 0;
    // The client area's size in twips as the last layout pass had it; the
    // design size until the window is first laid out.
    float client_width = designClientWidth;
    float client_height = designClientHeight;
    bool layout_captured = false;
    std::array<float, gaugeSlots> gauge{};
    // Shape_Lenta(0..6) as the bars' procedures set them from the gauges, in
    // twips of the client size the layout was taken at (the gauges' own
    // units); the window shows them scaled to its present size, so that every
    // bar shows at any size what it shows at the design size.
    std::array<Geometry, 7> bar_shapes{};
    uint8_t picture_mode = 0;
    RevealTable reveal_table;
    int16_t reveal_row = 0;
    int32_t reveal_step = 0;
};

} // namespace vedalin
