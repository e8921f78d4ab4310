#pragma once

#include "base/limits.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace vedalin {

// The settings the program reads, by their index: setting k comes from record
// k + 1 of the configuration file. The names are those of the readable
// configuration the teacher writes.
enum class Setting : uint8_t {
    ShuffledQuestions = 0,
    ShuffledAnswers = 1,
    GoingBack = 2,
    Evaluation = 3,
    ExplainMarks = 4,
    ExplainText = 5,
    MaySkip = 6,
    PenaltyHold = 7,
    AutoFinish = 8,
    TimeLabel = 9,
    WeightTooltip = 10,
    Help = 11,
    TimeBar = 13,
    CountDown = 14,
    ProgressBars = 15,
    ColourFontMenu = 16,
    AnimatedPicture = 17,
    RegistrationRequired = 18,
    Hint = 19,
    FirstQuestion = 30,
    MandatoryQuestions = 31,
    ResultFileNumber = 32,
    MinutesPerQuestion = 33,
    MinutesPerTest = 34,
    PaceSeconds = 35,
    ResultFile = 36,
    RetakeInterval = 38,
    OptionLabels = 40,
    HintPenalty = 41,
};

// The test's settings as the program holds them, signed 16-bit and indexed by
// name. The file's reader and writer reach them by record index.
class Settings {
public:
    int16_t& operator[](Setting s) { return values_[size_t(s)]; }
    int16_t operator[](Setting s) const { return values_[size_t(s)]; }
    int16_t& atIndex(int index) { return values_.at(size_t(index)); }
    int16_t atIndex(int index) const { return values_.at(size_t(index)); }

    bool operator==(const Settings&) const = default;

private:
    std::array<int16_t, settingSlots> values_{};
};

// The help setting also decides how a run writes the result file: at exactly
// 0 (no help) each run replaces the file of the run before it, whose file is
// deleted once this run has begun; at any other value runs append to it.
inline bool replacesResultFile(const Settings& settings) {
    return settings[Setting::Help] == 0;
}

} // namespace vedalin
