#include "config/settings_index.h"

#include <cstring>

namespace vedalin {

namespace {

// Time limits are held in seconds in 16 bits, so at most 546 minutes.
constexpr int maxMinutes = 546;

constexpr SettingInfo table[] = {
    {0, "shuffled_questions", 0, 1, "questions in a random order drawn for each run"},
    {1, "shuffled_answers", 0, 1, "answer options in a random order drawn for each run"},
    {2, "going_back", 0, 1, "the student may go back to earlier questions"},
    {3, "evaluation", 0, 1, "the \"Оцени\" button and the percentage and grade boxes"},
    {4, "explain_marks", 0, 1, "\"Обясни\" marks the correct option and a wrong choice"},
    {5, "explain_text", 0, 1, "\"Обясни\" shows the explanation text and picture"},
    {6, "may_skip", 0, 1, "a question may be left unanswered"},
    {7, "penalty_hold", 0, 1, "a student faster than the pace is held every fifth question"},
    {8, "auto_finish", 0, 1, "the run ends after the last mandatory question (without going back)"},
    {9, "time_label", 0, 1, "the time is shown and updated every second"},
    {10, "weight_tooltip", 0, 1, "the question's tooltip shows its weight"},
    {11, "help", -1, 1,
     "1 per-question help; 0 no help and each run replaces the result file; -1 no help"},
    {13, "time_bar", 0, 1, "the time bar advances every second"},
    {14, "count_down", 0, 1, "the time label counts the remaining seconds down"},
    {15, "progress_bars", 0, 1, "the progress bars advance"},
    {16, "colour_font_menu", 0, 1, "the menu \"Цвят/шрифт\" is available"},
    {17, "animated_picture", 0, 1, "the explanation picture is revealed cell by cell"},
    {18, "registration_required", 0, 1, "name, number in class and class must be entered"},
    {19, "hint", 0, 1, "the \"?\" hint button that removes a wrong option"},
    {30, "first_question", 0, 70, "2 or more: the authored order begins at this question"},
    {31, "mandatory_questions", 0, 70, "number of mandatory questions (at least 5 are used)"},
    {32, "result_file_number", -32768, 32767, "number appended to the result file's name"},
    {33, "minutes_per_question", 0, maxMinutes, "time limit per question in minutes"},
    {34, "minutes_per_test", 0, maxMinutes, "time limit for the whole test in minutes"},
    {35, "pace_seconds", 0, 32767, "least average seconds per question of the penalty hold"},
    {36, "result_file", 0, 4, "0 none, 1 or 2 comma-separated .CSV, 3 or 4 tab-separated .TXT"},
    {38, "retake_interval", 0, 255,
     "0 none, 1 40 min, 2 90 min, 3 3 h, 4 a day, 5 a week, 6 30 days"},
    {40, "option_labels", 0, 10, "labelling style of the answer options, 0..10"},
    {41, "hint_penalty", 0, 100, "per cent of a question's weight lost by using the hint"},
};

} // namespace

std::span<const SettingInfo> settingsIndex() {
    return table;
}

const SettingInfo* settingByName(const char* name) {
    for (const SettingInfo& s : table) {
        if (std::strcmp(s.name, name) == 0) {
            return &s;
        }
    }
    return nullptr;
}

const SettingInfo* settingByIndex(int index) {
    for (const SettingInfo& s : table) {
        if (s.index == index) {
            return &s;
        }
    }
    return nullptr;
}

} // namespace vedalin
