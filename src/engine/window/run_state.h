#pragma once

#include "base/limits.h"
#include "config/config_reader.h"
#include "content/reveal_table.h"
#include "flow/answer_sheet.h"
#include "platform/drive_type.h"
#include "presentation/layout.h"
#include "timing/gauges.h"

#include <QString>
#include <array>
#include <cstdint>

namespace vedalin {

// The navigation counters.
struct Nav {
    int16_t progress_steps = 0;
    int16_t hold_start = 0;
    int16_t position = 0;
    int16_t max_position = 0;
    int16_t question = 0;
    int16_t percent = 0;
};

// What the picture box shows (RunState::picture_mode): nothing, the
// question's picture, the explanation's.
enum PictureMode : uint8_t { NoPicture = 0, QuestionPicture = 1, ExplanationPicture = 2 };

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

    // Each question's answer, help and time.
    AnswerSheet sheet;

    Nav nav;
    DriveType drive_type = DriveUnknown;

    LayoutRatios layout_ratio{};
    // The client area's size in twips as the last layout pass had it; the
    // design size until the window is first laid out.
    float client_width = designClientWidth;
    float client_height = designClientHeight;
    bool layout_captured = false;
    BarGauges bars;
    uint8_t picture_mode = 0;
    // Filled when the first reveal begins (Build_Permutation_Table): a
    // start-up of a test without animated pictures never needs it.
    RevealTable reveal_table;
    bool reveal_table_filled = false;
    int16_t reveal_row = 0;
    int32_t reveal_step = 0;
};

} // namespace vedalin
