#pragma once

#include "config/settings.h"

#include <span>

namespace vedalin {

// What a teacher decides with a setting: the settings in the groups the
// readable configuration and the teacher's desk show them in, in this order.
enum class SettingGroup : uint8_t {
    Order,        // the order of the questions and the answers
    GoingBack,    // going back and leaving a question unanswered
    Time,         // time limits, pace and the clock
    Evaluation,   // evaluation and the grade
    Explanations, // explanations, help and the hint
    Registration, // who the student is
    ResultFile,   // the result file and the re-take interval
    Look,         // what the window shows
};

struct SettingGroupInfo {
    SettingGroup group;
    const char* title; // in Bulgarian (UTF-8)
};
std::span<const SettingGroupInfo> settingGroups();

// One value of a setting whose values are named, and what it does.
struct SettingChoice {
    int value;
    const char* text; // in Bulgarian (UTF-8)
};

// The settings the program reads, with the name the readable configuration
// gives them, the values that make sense for them, and how a teacher reads
// them: its group, a short label and what it does (in Bulgarian, UTF-8).
// This is the one text of each setting: the configuration tool's readable
// form, the sample configurations and the teacher's desk show it.
struct SettingInfo {
    Setting setting;
    const char* name;
    int min;
    int max;
    SettingGroup group;
    const char* label;
    const char* meaning; // what it does, as the teacher reads it
    // The named values of a setting that is a choice (empty otherwise); a
    // value within min..max without a name does what its text says.
    std::span<const SettingChoice> choices = {};
    const char* unit = ""; // of a number: "мин", "s", "%"; empty for none

    // On or off.
    bool isSwitch() const { return min == 0 && max == 1 && choices.empty(); }
};

std::span<const SettingInfo> settingsIndex();
const SettingInfo* settingByName(const char* name);
const SettingInfo* settingInfo(Setting setting);
// The name of a named value of the setting; nullptr when it has none.
const char* choiceText(const SettingInfo& info, int value);

} // namespace vedalin
