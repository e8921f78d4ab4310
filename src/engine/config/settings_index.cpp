#include "config/settings_index.h"

#include <cstring>

namespace vedalin {

namespace {

// Time limits are held in seconds in 16 bits, so at most 546 minutes.
constexpr int maxMinutes = 546;

constexpr SettingGroupInfo groups[] = {
    {SettingGroup::Order, "Ред на въпросите и отговорите"},
    {SettingGroup::GoingBack, "Връщане назад и пропускане"},
    {SettingGroup::Time, "Време"},
    {SettingGroup::Evaluation, "Оценяване и оценка"},
    {SettingGroup::Explanations, "Обяснения, помощ и подсказка"},
    {SettingGroup::Registration, "Регистрация"},
    {SettingGroup::ResultFile, "Файлът с резултати"},
    {SettingGroup::Look, "Изглед"},
};

constexpr SettingChoice helpChoices[] = {
    {1, "помощ към въпросите; всяка работа добавя своите редове към файла с резултати"},
    {0, "без помощ; всяка работа заменя файла с резултати от работата преди нея"},
    {-1, "без помощ; всяка работа добавя своите редове към файла с резултати"},
};

constexpr SettingChoice resultFileChoices[] = {
    {0, "няма файл с резултати"},
    {1, ".CSV, полетата разделени със запетая"},
    {2, ".CSV, полетата разделени със запетая (като 1)"},
    {3, ".TXT, полетата разделени с табулация"},
    {4, ".TXT, полетата разделени с табулация (като 3)"},
};

constexpr SettingChoice retakeChoices[] = {
    {0, "без изчакване"},  {1, "40 минути"},    {2, "90 минути"}, {3, "3 часа"},
    {4, "едно денонощие"}, {5, "една седмица"}, {6, "30 дни"},
};

constexpr SettingInfo table[] = {
    // The order of the questions and the answers.
    {Setting::ShuffledQuestions, "shuffled_questions", 0, 1, SettingGroup::Order,
     "Въпросите в случаен ред", "въпросите идват в случаен ред, теглен отново за всяка работа"},
    {Setting::ShuffledAnswers, "shuffled_answers", 0, 1, SettingGroup::Order,
     "Отговорите в случаен ред",
     "отговорите на всеки въпрос идват в случаен ред, теглен отново за всяка работа"},
    {Setting::FirstQuestion, "first_question", 0, 70, SettingGroup::Order, "Първи въпрос",
     "2 или повече: въпросите идват в реда на автора, като започват от този въпрос и след "
     "последния продължават от първия (и при „Въпросите в случаен ред“); 0 и 1: от първия"},
    {Setting::MandatoryQuestions, "mandatory_questions", 0, 70, SettingGroup::Order,
     "Задължителни въпроси",
     "колко въпроса отначало се броят винаги в процента; процентът и оценката се показват от "
     "последния от тях нататък (най-малко 5, най-много колкото въпроса има тестът)"},

    // Going back and leaving a question unanswered.
    {Setting::GoingBack, "going_back", 0, 1, SettingGroup::GoingBack,
     "Връщане към предишни въпроси",
     "ученикът може да се връща към предишни въпроси и да оставя въпрос без отговор, без да "
     "бъде питан; „Край след задължителните въпроси“ тогава не действа"},
    {Setting::MaySkip, "may_skip", 0, 1, SettingGroup::GoingBack,
     "Въпрос може да остане без отговор",
     "ученикът може да продължи към следващия въпрос, без да е отговорил"},
    {Setting::AutoFinish, "auto_finish", 0, 1, SettingGroup::GoingBack,
     "Край след задължителните въпроси",
     "работата свършва, щом ученикът продължи след последния задължителен въпрос (само без "
     "„Връщане към предишни въпроси“)"},

    // Time limits, pace and the clock.
    {Setting::MinutesPerQuestion,
     "minutes_per_question",
     0,
     maxMinutes,
     SettingGroup::Time,
     "Време за въпрос",
     "ограничение на времето за въпрос в минути, 0 без ограничение: часовникът тръгва отначало "
     "при всяко преминаване, показва секундите на въпроса спрямо ограничението, а с „Въпрос може "
     "да остане без отговор“ ученикът се пита дали да продължи всеки път, когато едно посещение "
     "го стигне",
     {},
     "мин"},
    {Setting::MinutesPerTest,
     "minutes_per_test",
     0,
     maxMinutes,
     SettingGroup::Time,
     "Време за теста",
     "ограничение на времето за теста в минути, 0 без ограничение: работата свършва, когато "
     "часовникът го надмине (задържането пуска часовника отначало); с „Време за въпрос“ "
     "часовникът тръгва отначало при всяко преминаване и това ограничава всяко отделно "
     "посещение на въпрос",
     {},
     "мин"},
    {Setting::PaceSeconds,
     "pace_seconds",
     0,
     32767,
     SettingGroup::Time,
     "Темпо",
     "най-малкото средно време на въпрос в секунди, под което ученикът се задържа (с "
     "„Задържане на бързия“)",
     {},
     "s"},
    {Setting::PenaltyHold, "penalty_hold", 0, 1, SettingGroup::Time, "Задържане на бързия",
     "ученик, по-бърз от темпото, се задържа на всеки пети въпрос, докато навакса темпото"},
    {Setting::TimeLabel, "time_label", 0, 1, SettingGroup::Time, "Времето се показва",
     "времето се показва и се обновява всяка секунда"},
    {Setting::CountDown, "count_down", 0, 1, SettingGroup::Time, "Обратно броене",
     "часовникът брои оставащите секунди надолу"},
    {Setting::TimeBar, "time_bar", 0, 1, SettingGroup::Time, "Лента на времето",
     "лентата на времето напредва всяка секунда (показва се при ограничение от 3 s или повече)"},

    // Evaluation and the grade.
    {Setting::Evaluation, "evaluation", 0, 1, SettingGroup::Evaluation, "Оценяване",
     "бутонът „Оцени“ и полетата за процента и оценката; отговорен въпрос тогава се заключва "
     "(също при „Обяснението отбелязва отговорите“ или „Обяснението показва текста“)"},
    {Setting::WeightTooltip, "weight_tooltip", 0, 1, SettingGroup::Evaluation,
     "Тежестта над въпроса",
     "изскачащият текст, когато мишката е над въпроса, показва тежестта му"},

    // Explanations, help and the hint.
    {Setting::ExplainMarks, "explain_marks", 0, 1, SettingGroup::Explanations,
     "Обяснението отбелязва отговорите", "„Обясни“ отбелязва верния отговор и грешния избор"},
    {Setting::ExplainText, "explain_text", 0, 1, SettingGroup::Explanations,
     "Обяснението показва текста", "„Обясни“ показва текста и картинката на обяснението"},
    {Setting::AnimatedPicture, "animated_picture", 0, 1, SettingGroup::Explanations,
     "Картинката се открива постепенно", "картинката на обяснението се открива клетка по клетка"},
    {Setting::Help, "help", -1, 1, SettingGroup::Explanations, "Помощ",
     "помощта към въпросите; решава и дали всяка работа заменя файла с резултати", helpChoices},
    {Setting::Hint, "hint", 0, 1, SettingGroup::Explanations, "Подсказка",
     "бутонът за подсказка „?“, който маха един грешен отговор"},
    {Setting::HintPenalty,
     "hint_penalty",
     0,
     100,
     SettingGroup::Explanations,
     "Цена на подсказката",
     "процентът от тежестта на въпроса, който ученикът губи с подсказката",
     {},
     "%"},

    // Who the student is.
    {Setting::RegistrationRequired, "registration_required", 0, 1, SettingGroup::Registration,
     "Задължителна регистрация", "името, номерът в клас и класът трябва да бъдат въведени"},

    // The result file.
    {Setting::ResultFile, "result_file", 0, 4, SettingGroup::ResultFile, "Файл с резултати",
     "видът на файла, в който всяка работа записва резултатите си; включен, включва и "
     "изчакването преди повторно явяване",
     resultFileChoices},
    {Setting::ResultFileNumber, "result_file_number", -32768, 32767, SettingGroup::ResultFile,
     "Число в името на файла", "числото в края на името на файла с резултати"},
    {Setting::RetakeInterval, "retake_interval", 0, 255, SettingGroup::ResultFile,
     "Изчакване преди повторно явяване",
     "колко време след последния запис във файла с резултати тестът може да бъде започнат "
     "отново на същия компютър; от 7 до 255 като 0",
     retakeChoices},

    // What the window shows.
    {Setting::OptionLabels, "option_labels", 0, 10, SettingGroup::Look, "Означения на отговорите",
     "видът на означенията пред отговорите, от 0 до 10"},
    {Setting::ProgressBars, "progress_bars", 0, 1, SettingGroup::Look, "Ленти на напредъка",
     "лентите на напредъка напредват с всеки въпрос"},
    {Setting::ColourFontMenu, "colour_font_menu", 0, 1, SettingGroup::Look, "Меню „Цвят/шрифт“",
     "менюто „Цвят/шрифт“ е достъпно"},
};

} // namespace

std::span<const SettingGroupInfo> settingGroups() {
    return groups;
}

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

const char* choiceText(const SettingInfo& info, int value) {
    for (const SettingChoice& c : info.choices) {
        if (c.value == value) {
            return c.text;
        }
    }
    return nullptr;
}

} // namespace vedalin
