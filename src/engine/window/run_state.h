#pragma once

#include "config/config_reader.h"
#include "flow/answer_sheet.h"
#include "platform/drive_type.h"
#include "presentation/layout.h"

#include <QString>
#include <cstdint>

namespace vedalin {

// What the picture box shows (RunState::picture_mode): nothing, the
// question's picture, the explanation's.
enum PictureMode : uint8_t { NoPicture = 0, QuestionPicture = 1, ExplanationPicture = 2 };

// What the window's procedures share of a test run beside the parts that own
// their slices (the navigator, the clock, the bars, the reveal: see
// main_form.h): the test's size, its files, the configuration, the answer
// order and the answers, the layout. Created zeroed with the window and kept
// until the program ends. Widths are those the arithmetic of the program
// relies on.
struct RunState {
    uint8_t question_count = 0;
    uint8_t option_count = 0;
    QString test_code;
    QString config_path;
    QString marker_path;
    QString result_path;

    // The configuration as read: settings, text records, grade scale.
    ConfigContents config;

    QString option_order;

    // Each question's answer, help and time.
    AnswerSheet sheet;
    // The percentage "Оцени" or the end of the run found last.
    int16_t percent = 0;

    DriveType drive_type = DriveUnknown;

    LayoutRatios layout_ratio{};
    // The client area's size in twips as the last layout pass had it; the
    // design size until the window is first laid out.
    float client_width = designClientWidth;
    float client_height = designClientHeight;
    bool layout_captured = false;
    uint8_t picture_mode = 0;
};

} // namespace vedalin
