#include "config/settings_index.h"

#include <cstring>

namespace vedalin {

namespace {

// Time limits are held in seconds in 16 bits, so at most 546 minutes.
constexpr int maxMinutes = 546;

constexpr SettingInfo table[] = {
    {Setting::ShuffledQuestions, "shuffled_questions", 0, 1,
     "questions in a random order drawn for each run"},
    {Setting::ShuffledAnswers, "shuffled_answers", 0, 1,
     "answer options in a random order drawn for each run"},
    {Setting::GoingBack, "going_back", 0, 1,
     "the student may go back to earlier questions and leave one unanswered without being "
     "asked; auto_finish is then off"},
    {Setting::Evaluation, "evaluation", 0, 1,
     "the \"Оцени\" button and the percentage and grade boxes; an answered question is then "
     "locked (so it is with explain_marks or explain_text)"},
    {Setting::ExplainMarks, "explain_marks", 0, 1,
     "\"Обясни\" marks the correct option and a wrong choice"},
    {Setting::ExplainText, "explain_text", 0, 1,
     "\"Обясни\" shows the explanation text and picture"},
    {Setting::MaySkip, "may_skip", 0, 1, "a question may be left unanswered"},
    {Setting::PenaltyHold, "penalty_hold", 0, 1,
     "a student faster than the pace is held every fifth question"},
    {Setting::AutoFinish, "auto_finish", 0, 1,
     "the run ends after the last mandatory question (without going back)"},
    {Setting::TimeLabel, "time_label", 0, 1, "the time is shown and updated every second"},
    {Setting::WeightTooltip, "weight_tooltip", 0, 1, "the question's tooltip shows its weight"},
    {Setting::Help, "help", -1, 1,
     "1 per-question help; 0 no help and each run replaces the result file; -1 no help"},
    {Setting::TimeBar, "time_bar", 0, 1,
     "the time bar advances every second (shown with a limit of 3 s or more)"},
    {Setting::CountDown, "count_down", 0, 1, "the time label counts the remaining seconds down"},
    {Setting::ProgressBars, "progress_bars", 0, 1, "the progress bars advance"},
    {Setting::ColourFontMenu, "colour_font_menu", 0, 1, "the menu \"Цвят/шрифт\" is available"},
    {Setting::AnimatedPicture, "animated_picture", 0, 1,
     "the explanation picture is revealed cell by cell"},
    {Setting::RegistrationRequired, "registration_required", 0, 1,
     "name, number in class and class must be entered"},
    {Setting::Hint, "hint", 0, 1, "the \"?\" hint button that removes a wrong option"},
    {Setting::FirstQuestion, "first_question", 0, 70,
     "2 or more: the authored order begins at this question"},
    {Setting::MandatoryQuestions, "mandatory_questions", 0, 70,
     "number of mandatory questions (at least 5 are used)"},
    {Setting::ResultFileNumber, "result_file_number", -32768, 32767,
     "number appended to the result file's name"},
    {Setting::MinutesPerQuestion, "minutes_per_question", 0, maxMinutes,
     "time limit per question in minutes: the clock restarts at every move, the label shows "
     "the question's seconds over this limit, and with may_skip the student is asked to move "
     "on each time a visit reaches it"},
    {Setting::MinutesPerTest, "minutes_per_test", 0, maxMinutes,
     "time limit of the test in minutes: the run ends when the clock passes it (a penalty hold "
     "starts the clock again); with minutes_per_question also set the clock restarts at every "
     "move, so this limits each single visit of a question instead"},
    {Setting::PaceSeconds, "pace_seconds", 0, 32767,
     "least average seconds per question of the penalty hold"},
    {Setting::ResultFile, "result_file", 0, 4,
     "0 none, 1 or 2 comma-separated .CSV, 3 or 4 tab-separated .TXT; on, it also switches "
     "the re-take check on"},
    {Setting::RetakeInterval, "retake_interval", 0, 255,
     "0 none, 1 40 min, 2 90 min, 3 3 h, 4 a day, 5 a week, 6 30 days"},
    {Setting::OptionLabels, "option_labels", 0, 10, "labelling style of the answer options, 0..10"},
    {Setting::HintPenalty, "hint_penalty", 0, 100,
     "per cent of a question's weight lost by using the hint"},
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

const SettingInfo* settingInfo(Setting setting) {
    for (const SettingInfo& s : table) {
        if (s.setting == setting) {
            return &s;
        }
    }
    return nullptr;
}

} // namespace vedalin
