#include "config/settings_index.h"

#include <cstring>

namespace vedalin {

namespace {

// Time limits are held in seconds in 16 bits, so at most 546 minutes.
constexpr int maxMinutes = 546;

constexpr SettingInfo table[] = {
    {Setting::ShuffledQuestions, "shuffled_questions", 0, 1,
     "въпросите в случаен ред, теглен за всяка работа"},
    {Setting::ShuffledAnswers, "shuffled_answers", 0, 1,
     "отговорите в случаен ред, теглен за всяка работа"},
    {Setting::GoingBack, "going_back", 0, 1,
     "ученикът може да се връща към предишни въпроси и да оставя въпрос без отговор, без да "
     "бъде питан; auto_finish тогава не действа"},
    {Setting::Evaluation, "evaluation", 0, 1,
     "бутонът „Оцени“ и полетата за процента и оценката; отговорен въпрос тогава се заключва "
     "(също при explain_marks или explain_text)"},
    {Setting::ExplainMarks, "explain_marks", 0, 1,
     "„Обясни“ отбелязва верния отговор и грешния избор"},
    {Setting::ExplainText, "explain_text", 0, 1,
     "„Обясни“ показва текста и картинката на обяснението"},
    {Setting::MaySkip, "may_skip", 0, 1, "въпрос може да остане без отговор"},
    {Setting::PenaltyHold, "penalty_hold", 0, 1,
     "ученик, по-бърз от темпото, се задържа на всеки пети въпрос"},
    {Setting::AutoFinish, "auto_finish", 0, 1,
     "работата свършва след последния задължителен въпрос (без връщане назад)"},
    {Setting::TimeLabel, "time_label", 0, 1, "времето се показва и се обновява всяка секунда"},
    {Setting::WeightTooltip, "weight_tooltip", 0, 1, "подсказката на въпроса показва тежестта му"},
    {Setting::Help, "help", -1, 1,
     "1 помощ към въпросите; 0 без помощ и всяка работа заменя файла с резултати; -1 без помощ"},
    {Setting::TimeBar, "time_bar", 0, 1,
     "лентата на времето напредва всяка секунда (показва се при ограничение от 3 s или повече)"},
    {Setting::CountDown, "count_down", 0, 1, "часовникът брои оставащите секунди надолу"},
    {Setting::ProgressBars, "progress_bars", 0, 1, "лентите на напредъка напредват"},
    {Setting::ColourFontMenu, "colour_font_menu", 0, 1, "менюто „Цвят/шрифт“ е достъпно"},
    {Setting::AnimatedPicture, "animated_picture", 0, 1,
     "картинката на обяснението се открива клетка по клетка"},
    {Setting::RegistrationRequired, "registration_required", 0, 1,
     "името, номерът в клас и класът трябва да бъдат въведени"},
    {Setting::Hint, "hint", 0, 1, "бутонът за подсказка „?“, който маха един грешен отговор"},
    {Setting::FirstQuestion, "first_question", 0, 70,
     "2 или повече: редът на автора започва от този въпрос"},
    {Setting::MandatoryQuestions, "mandatory_questions", 0, 70,
     "брой задължителни въпроси (най-малко 5)"},
    {Setting::ResultFileNumber, "result_file_number", -32768, 32767,
     "числото в края на името на файла с резултати"},
    {Setting::MinutesPerQuestion, "minutes_per_question", 0, maxMinutes,
     "ограничение на времето за въпрос в минути: часовникът тръгва отначало при всяко "
     "преминаване, показва секундите на въпроса спрямо ограничението, а с may_skip ученикът "
     "се пита дали да продължи всеки път, когато едно посещение го стигне"},
    {Setting::MinutesPerTest, "minutes_per_test", 0, maxMinutes,
     "ограничение на времето за теста в минути: работата свършва, когато часовникът го "
     "надмине (задържането пуска часовника отначало); с minutes_per_question часовникът тръгва "
     "отначало при всяко преминаване и това ограничава всяко отделно посещение на въпрос"},
    {Setting::PaceSeconds, "pace_seconds", 0, 32767,
     "най-малкото средно време на въпрос в секунди, под което ученикът се задържа"},
    {Setting::ResultFile, "result_file", 0, 4,
     "0 няма, 1 или 2 .CSV със запетаи, 3 или 4 .TXT с табулации; включен, включва и "
     "проверката за повторно явяване"},
    {Setting::RetakeInterval, "retake_interval", 0, 255,
     "0 няма, 1 40 мин, 2 90 мин, 3 3 ч, 4 денонощие, 5 седмица, 6 30 дни"},
    {Setting::OptionLabels, "option_labels", 0, 10,
     "видът на означенията на отговорите, от 0 до 10"},
    {Setting::HintPenalty, "hint_penalty", 0, 100,
     "процентът от тежестта на въпроса, който се губи с подсказката"},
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
