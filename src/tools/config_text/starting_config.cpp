/*
 * Fills a ConfigSource in memory with fixed values; only the test's code and its number of
 * questions come from the caller. Nothing is checked or written here.
 */
#include "starting_config.h"

#include "base/version.h"

namespace vedalin {

ConfigSource startingConfig(const QString& test_code, int question_count) {
    ConfigSource source;
    source.test_code = test_code;
    source.version = QString(programVersion);
    // MinutesPerQuestion is 2 and MinutesPerTest 0, because dumpConfigFile remarks on a file with
    // both above 0. The question count goes into MandatoryQuestions as given, so it has to fit
    // that setting's range.
    const struct {
        Setting setting;
        int value;
    } settings[] = {
        {Setting::ShuffledQuestions, 1},
        {Setting::ShuffledAnswers, 1},
        {Setting::GoingBack, 1},
        {Setting::Evaluation, 1},
        {Setting::ExplainMarks, 1},
        {Setting::ExplainText, 1},
        {Setting::MaySkip, 1},
        {Setting::PenaltyHold, 0},
        {Setting::AutoFinish, 0},
        {Setting::TimeLabel, 1},
        {Setting::WeightTooltip, 0},
        {Setting::Help, 1},
        {Setting::TimeBar, 1},
        {Setting::CountDown, 1},
        {Setting::ProgressBars, 1},
        {Setting::ColourFontMenu, 1},
        {Setting::AnimatedPicture, 1},
        {Setting::RegistrationRequired, 1},
        {Setting::Hint, 1},
        {Setting::FirstQuestion, 1},
        {Setting::MandatoryQuestions, question_count},
        {Setting::ResultFileNumber, 0},
        {Setting::MinutesPerQuestion, 2},
        {Setting::MinutesPerTest, 0},
        {Setting::PaceSeconds, 10},
        {Setting::ResultFile, 1},
        {Setting::RetakeInterval, 0},
        {Setting::OptionLabels, 7},
        {Setting::HintPenalty, 10},
    };
    for (const auto& s : settings) {
        source.settings.insert(s.setting, s.value);
    }
    // The limits rise because a percent takes the last row it reaches: 64 gives "Среден (3.00)",
    // 65 gives "Добър (4.00)", and 49 reaches no row.
    source.grades = {{50, QStringLiteral("Среден (3.00)")},
                     {65, QStringLiteral("Добър (4.00)")},
                     {80, QStringLiteral("Много добър (5.00)")},
                     {90, QStringLiteral("Отличен (6.00)")}};
    return source;
}

} // namespace vedalin
