#include "scripted_run.h"

namespace vedalin::bench {

namespace {

// Settings that take every event through as much of its work as it has:
// shuffled questions and answers, going back, evaluation and explanations (so
// an answer locks on return), skipping allowed, the time label, weight
// tooltips, per-question help, the hint and lettered options.
QMap<Setting, int> runSettings(bool result_file) {
    using enum Setting;
    return {{ShuffledQuestions, 1}, {ShuffledAnswers, 1},
            {GoingBack, 1},         {Evaluation, 1},
            {ExplainMarks, 1},      {ExplainText, 1},
            {MaySkip, 1},           {TimeLabel, 1},
            {WeightTooltip, 1},     {Help, 1},
            {ProgressBars, 1},      {Hint, 1},
            {OptionLabels, 7},      {ResultFile, result_file ? 1 : 0}};
}

// Help texts for every question, its options and its explanation, so the help
// menus and the help button are offered on every question.
void addHelpTexts(TestContent& content) {
    const Family families[] = {Family::Text_wyp, Family::Distrak, Family::Text_Opis};
    for (int q = 1; q <= questionCount; ++q) {
        for (Family family : families) {
            QStringList items{QStringLiteral("Помощ към въпрос %1").arg(q)};
            for (int i = 1; i < content.itemCount(family, q); ++i) {
                items << content.item(family, q, i);
            }
            content.setList(family, q, items);
        }
    }
}

QStringList answerKeys() {
    QStringList keys;
    for (int k = 1; k <= optionCount; ++k) {
        keys << QString::number(k);
    }
    return keys;
}

} // namespace

std::unique_ptr<vedalin::testing::TestRun> loadedRun(bool result_file) {
    auto run = std::make_unique<vedalin::testing::TestRun>(
        runSettings(result_file), questionCount, optionCount, answerKeys(), questionCount);
    addHelpTexts(run->content());
    Test_Nach& window = run->load();
    window.screen().Text_Dru[0].text = QStringLiteral("Иван Петров Иванов");
    window.screen().klas[0].text = QStringLiteral(" 5");
    window.screen().klas[1].text = QStringLiteral("10а");
    run->takeMessages();
    return run;
}

QString scriptProblem(vedalin::testing::TestRun& run) {
    if (run.window().ended()) {
        return QStringLiteral("the program ended");
    }
    if (run.state().nav.position != questionCount ||
        run.state().nav.max_position != questionCount) {
        return QStringLiteral("the run stopped at position %1 of %2")
            .arg(run.state().nav.position)
            .arg(questionCount);
    }
    for (int q = 1; q <= questionCount; ++q) {
        if (run.state().given_answer[q] <= 0) {
            return QStringLiteral("question %1 has no answer").arg(q);
        }
    }
    // The last step forward says that was the last question; nothing else
    // may have asked the student anything.
    const QStringList messages = run.takeMessages();
    if (messages.size() != 1) {
        return QStringLiteral("%1 messages instead of 1: ").arg(messages.size()) +
               messages.join(QStringLiteral(" | "));
    }
    return QString();
}

} // namespace vedalin::bench
