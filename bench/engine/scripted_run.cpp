#include "scripted_run.h"

#include "messages/message_catalogue.h"
#include "presentation/controls.h"
#include "results/result_lines.h"

#include <QFile>

namespace vedalin::bench {

namespace {

// How often the script takes the hint and steps back: on every n-th question.
constexpr int hintEvery = 3;
constexpr int backEvery = 5;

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

// The views of the help menu, taken in turn: the four of the whole test and
// the three of the question on screen.
constexpr void (Test_Nach::*helpViews[])() = {
    &Test_Nach::mnu_help_Za_Test_Click,        &Test_Nach::mnu_Test_Dis_Otgowori0_Click,
    &Test_Nach::mnu_help_Ochakw_rez_Click,     &Test_Nach::mnu_help_dopuln_pomosh_Click,
    &Test_Nach::mnu_help_dopuln_wypros_Click,  &Test_Nach::mnu_Test_Dis_OtgoworiN_Click,
    &Test_Nach::mnu_help_dopuln_pomoshN_Click,
};

// The slot the student picks on the question at position p: one that changes
// with p, or the next one the hint has not taken away.
int answerSlot(const Test_Nach& window, int p) {
    int slot = 1 + p % optionCount;
    while (!window.screen().Otgowor[slot].enabled) {
        slot = slot % optionCount + 1;
    }
    return slot;
}

} // namespace

const char* eventName(EventKind kind) {
    switch (kind) {
    case EventKind::Start:
        return "start";
    case EventKind::HelpView:
        return "help";
    case EventKind::Hint:
        return "hint";
    case EventKind::Answer:
        return "answer";
    case EventKind::Evaluate:
        return "evaluate";
    case EventKind::Back:
        return "back";
    case EventKind::Forward:
        return "forward";
    case EventKind::Leave:
        return "leave";
    }
    return "?";
}

std::unique_ptr<vedalin::testing::TestRun> loadedRun(bool result_file) {
    auto run = std::make_unique<vedalin::testing::TestRun>(
        vedalin::testing::RunSetup(runSettings(result_file))
            .questionCount(questionCount)
            .optionCount(optionCount)
            .keyList(answerKeys())
            .storedQuestions(questionCount));
    addHelpTexts(run->content());
    Test_Nach& window = run->load();
    window.screen().Text_Dru[NameBox].text = QStringLiteral("Иван Петров Иванов");
    window.screen().klas[NumberBox].text = QStringLiteral(" 5");
    window.screen().klas[ClassNameBox].text = QStringLiteral("10а");
    run->takeMessages();
    return run;
}

void playScript(vedalin::testing::TestRun& run, const EventPlayer& play) {
    Test_Nach& window = run.window();
    play(EventKind::Start, [&] { window.cmdTest_Click(StartHelpButton); });
    for (int p = 1; p <= questionCount; ++p) {
        const auto view = helpViews[(p - 1) % std::size(helpViews)];
        play(EventKind::HelpView, [&] { (window.*view)(); });
        if (p % hintEvery == 0) {
            run.host.answers.push_back(MessageButton::Yes);
            play(EventKind::Hint, [&] { window.cmdTest_Click(HintButton); });
        }
        const int slot = answerSlot(window, p);
        play(EventKind::Answer, [&] { window.Otgowor_Click(slot); });
        if (p > 1) {
            play(EventKind::Evaluate, [&] { window.cmdTest_Click(EvaluateButton); });
        }
        if (p % backEvery == 0) {
            play(EventKind::Back, [&] { window.cmdTest_Click(BackButton); });
            play(EventKind::Forward, [&] { window.cmdTest_Click(ForwardButton); });
        }
        play(EventKind::Forward, [&] { window.cmdTest_Click(ForwardButton); });
    }
    run.host.answers.push_back(MessageButton::Yes);
    play(EventKind::Leave, [&] { window.mnuKrajtest_Click(); });
}

QString scriptProblem(vedalin::testing::TestRun& run, bool result_file) {
    const RunState& state = run.state();
    if (!run.window().ended()) {
        return QStringLiteral("the program did not end on leaving");
    }
    const Navigator& navigator = run.navigator();
    if (navigator.position() != questionCount || navigator.furthest() != questionCount) {
        return QStringLiteral("the run stopped at position %1 of %2")
            .arg(navigator.position())
            .arg(questionCount);
    }
    int hints = 0;
    for (int q = 1; q <= questionCount; ++q) {
        if (state.sheet.given_answer[q] <= 0) {
            return QStringLiteral("question %1 has no answer").arg(q);
        }
        hints += state.sheet.hint_used[q];
    }
    if (hints != questionCount / hintEvery) {
        return QStringLiteral("%1 hints taken instead of %2")
            .arg(hints)
            .arg(questionCount / hintEvery);
    }
    // Every hint offered, the last step forward saying that was the last
    // question, the confirmation of leaving; nothing else.
    const auto text = [&](Message code) {
        return catalogueMessage(code, state.config_path, state.test_code).text;
    };
    QStringList expected;
    for (int i = 0; i < hints; ++i) {
        expected << text(Message::HintOffer);
    }
    expected << text(Message::LastQuestion) << text(Message::ConfirmExit);
    const QStringList shown = run.takeMessages();
    if (shown != expected) {
        return QStringLiteral("the boxes shown were not the script's: ") +
               shown.join(QStringLiteral(" | "));
    }
    if (result_file) {
        // A new file's column titles, the header line, the summary and one
        // line per question.
        QFile file(state.result_path);
        const QByteArray lines = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        const qsizetype expected_lines = 3 + questionCount;
        if (lines.count("\r\n") != expected_lines) {
            return QStringLiteral("the result file has %1 lines instead of %2")
                .arg(lines.count("\r\n"))
                .arg(expected_lines);
        }
        const QByteArray titles = resultLine(columnTitleFields(), resultSeparator(1));
        if (!lines.startsWith(titles)) {
            return QStringLiteral("the result file does not begin with its column titles");
        }
    }
    return QString();
}

} // namespace vedalin::bench
