#pragma once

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

    std::array<int16_t, 71> settings{};
    std::array<QString, 21> cfg_text;
    std::array<uint8_t, 16> grade_limit{};
    std::array<QString, 16> grade_text;
    uint8_t grade_count = 0;
    uint8_t config_error = 0;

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

    Nav nav;
    // Upper indexes of Text_otg, cmdTest, Otgowor, Label1, Text_Dru, klas,
    // Shape_Lenta (element 0 unused).
    std::array<uint8_t, 8> control_count{};
    uint8_t drive_type = 0;

    std::array<float, 40> layout_ratio{};
    std::array<float, 30> gauge{};
    uint8_t picture_mode = 0;
    int16_t reveal_row = 0;
    int32_t reveal_step = 0;
};

} // namespace vedalin
