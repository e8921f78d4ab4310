// The gate every event comes in through: once the program has ended, no
// event changes anything, whichever way the program ended.
#include "presentation/controls.h"
#include "run_setup.h"

#include <functional>
#include <gtest/gtest.h>

using namespace vedalin;
using vedalin::testing::RunSetup;
using vedalin::testing::TestRun;

namespace {

// Everything an event could change: the window's model, the run's state and
// parts, what the host was asked, the files of the test folder.
struct Seen {
    // Copies everything out at the moment of construction, so two objects made before and after an
    // event can be compared. What the host was asked is mostly kept as a count or a list length:
    // one more box or timer call changes the number. The three files are read from the test folder
    // anew for each object, which brings in writes that never touch the window's model.
    explicit Seen(const TestRun& run)
        : screen(run.screen()), sheet(run.state().sheet), percent(run.state().percent),
          picture_mode(run.state().picture_mode), navigator(run.navigator()), clock(run.clock()),
          bars(run.bars()), reveal_step(run.reveal().step()), reveal_row(run.reveal().row()),
          reveal_running(run.reveal().running()), boxes(run.host.shown.size()),
          timer_calls(run.host.timer_calls.size()), flashes(run.host.flashes.size()),
          end_requests(run.host.end_requests.size()), help_popups(run.host.help_popups),
          colour_dialogs(run.host.colour_dialogs), random_draws(run.host.random_draws),
          seeds(run.host.seeds), box_closes(run.host.box_closes),
          drive_queries(run.host.drive_queries.size()),
          result(run.folder().read(QStringLiteral("ABC00.CSV"))),
          marker(run.folder().read(QStringLiteral("ABC.0AS"))),
          journal(run.folder().read(QStringLiteral("ABC.0AJ"))) {}

    // The fields are held by value. As references, both snapshots would look at the same live
    // objects and compare equal whatever the event did.
    ScreenModel screen;
    AnswerSheet sheet;
    int percent;
    int picture_mode;
    Navigator navigator;
    RunClock clock;
    ProgressBars bars;
    int reveal_step;
    int reveal_row;
    bool reveal_running;
    size_t boxes;
    size_t timer_calls;
    size_t flashes;
    size_t end_requests;
    int help_popups;
    int colour_dialogs;
    int random_draws;
    int seeds;
    int box_closes;
    qsizetype drive_queries;
    QByteArray result;
    QByteArray marker;
    QByteArray journal;

    // Compares field by field, so a field added above joins the check by itself; its type needs an
    // operator== and the constructor has to fill it.
    bool operator==(const Seen&) const = default;
};

// Every event the window, its timers and the system can send.
const std::vector<std::pair<const char*, std::function<void(Test_Nach&)>>> everyEvent = {
    {"Form_Load", [](Test_Nach& w) { w.Form_Load(); }},
    {"cmdTest_Click(start/help)", [](Test_Nach& w) { w.cmdTest_Click(StartHelpButton); }},
    {"cmdTest_Click(evaluate)", [](Test_Nach& w) { w.cmdTest_Click(EvaluateButton); }},
    {"cmdTest_Click(explain)", [](Test_Nach& w) { w.cmdTest_Click(ExplainButton); }},
    {"cmdTest_Click(back)", [](Test_Nach& w) { w.cmdTest_Click(BackButton); }},
    {"cmdTest_Click(forward)", [](Test_Nach& w) { w.cmdTest_Click(ForwardButton); }},
    {"cmdTest_Click(hint)", [](Test_Nach& w) { w.cmdTest_Click(HintButton); }},
    {"cmdTest_DblClick(evaluate)", [](Test_Nach& w) { w.cmdTest_DblClick(EvaluateButton); }},
    {"Otgowor_Click", [](Test_Nach& w) { w.Otgowor_Click(2); }},
    {"Text_otg_Click", [](Test_Nach& w) { w.Text_otg_Click(3); }},
    {"answerByKey", [](Test_Nach& w) { w.answerByKey(u'1'); }},
    {"moveByKey(forward)", [](Test_Nach& w) { w.moveByKey(true); }},
    {"moveByKey(back)", [](Test_Nach& w) { w.moveByKey(false); }},
    {"mnuKrajtest_Click", [](Test_Nach& w) { w.mnuKrajtest_Click(); }},
    {"mnu_help_Za_Test_Click", [](Test_Nach& w) { w.mnu_help_Za_Test_Click(); }},
    {"mnu_Test_Dis_Otgowori0_Click", [](Test_Nach& w) { w.mnu_Test_Dis_Otgowori0_Click(); }},
    {"mnu_help_Ochakw_rez_Click", [](Test_Nach& w) { w.mnu_help_Ochakw_rez_Click(); }},
    {"mnu_help_dopuln_pomosh_Click", [](Test_Nach& w) { w.mnu_help_dopuln_pomosh_Click(); }},
    {"mnu_help_dopuln_wypros_Click", [](Test_Nach& w) { w.mnu_help_dopuln_wypros_Click(); }},
    {"mnu_Test_Dis_OtgoworiN_Click", [](Test_Nach& w) { w.mnu_Test_Dis_OtgoworiN_Click(); }},
    {"mnu_help_dopuln_pomoshN_Click", [](Test_Nach& w) { w.mnu_help_dopuln_pomoshN_Click(); }},
    {"mnu_cwiat_fint_Click", [](Test_Nach& w) { w.mnu_cwiat_fint_Click(); }},
    {"Form_MouseDown", [](Test_Nach& w) { w.Form_MouseDown(RightMouseButton); }},
    {"Form_Resize", [](Test_Nach& w) { w.Form_Resize(15000, 9000); }},
    {"Timer1_Timer", [](Test_Nach& w) { w.Timer1_Timer(); }},
    {"Timer2_Timer", [](Test_Nach& w) { w.Timer2_Timer(); }},
    {"Picture_T_Click", [](Test_Nach& w) { w.Picture_T_Click(); }},
    {"HScroll_T_Change", [](Test_Nach& w) { w.HScroll_T_Change(); }},
    {"VScroll_T_Change", [](Test_Nach& w) { w.VScroll_T_Change(); }},
    {"HScroll_T_Scroll", [](Test_Nach& w) { w.HScroll_T_Scroll(); }},
    {"VScroll_T_Scroll", [](Test_Nach& w) { w.VScroll_T_Scroll(); }},
    {"leaveOnSignal", [](Test_Nach& w) { w.leaveOnSignal(); }},
};

// An explanation picture on question 1 of test ABC, to be revealed.
void addExplanationPicture(TestRun& run) {
    // Eleven entries give the indexes 0 to 10, so a question number of the ten-question test
    // serves as the index directly. Only question 1 is flagged, the same number the picture is
    // stored under.
    QStringList flags(11, QStringLiteral("0"));
    flags[1] = QStringLiteral("1");
    run.content().setPicture(PictureSet::Test_GraO, 1, {QByteArray("picture"), 180, 160});
    run.content().setFlags(PictureSet::Test_GraO, flags);
}

} // namespace

// Brings a run to its end in each of three ways, then sends the whole event list to that one ended
// window. A snapshot is taken around every single event, so a failure names the event that caused
// the change and not a later one.
TEST(EventGate, NoEventAfterTheEndChangesAnything) {
    using enum Setting;
    // These features are switched on so that an event without effect speaks for the gate, and not
    // for a setting that had turned the feature off anyway.
    const QMap<Setting, int> every_help{{ResultFile, 1},     {ExplainText, 1}, {AnimatedPicture, 1},
                                        {Evaluation, 1},     {Hint, 1},        {Help, 1},
                                        {ColourFontMenu, 1}, {GoingBack, 1},   {MaySkip, 1}};
    // One row for each way of ending: the text for failure messages, the settings, and the steps
    // that lead a fresh run to its end.
    const struct {
        const char* end;
        QMap<Setting, int> settings;
        std::function<void(TestRun&)> ending;
        // Set in the last row alone. It makes the loop spoil the configuration file before the
        // steps run, which is what turns a plain load() into a fatal start.
        bool no_config = false;
    } cases[] = {
        {"left through the menu while the picture was being revealed", every_help,
         [](TestRun& run) {
             run.start();
             run.answer(1);
             run.window().cmdTest_Click(ExplainButton);
             // Makes sure the reveal is really under way when the run is left. ASSERT_TRUE returns
             // from this lambda only, so on failure leave() is skipped and the loop goes on to its
             // own check of ended().
             ASSERT_TRUE(run.reveal().running());
             run.leave();
         }},
        {"the whole-test time ran out",
         [&] {
             // Works on a copy, as every_help is const and shared with the first row.
             QMap<Setting, int> s = every_help;
             s[MinutesPerTest] = 1;
             return s;
         }(),
         [](TestRun& run) {
             run.start();
             run.answer(2);
             // One minute is 60 seconds, so 61 goes one second past the limit.
             run.tick(61);
         }},
        {"a fatal message at start-up", {}, [](TestRun& run) { run.load(); }, true},
    };
    for (const auto& c : cases) {
        // A new run and folder for each row, so nothing from one ending reaches the next.
        TestRun run(RunSetup(c.settings).questionCount(10).storedQuestions(10));
        // Has to come before the ending steps, because those load the window and, in the first
        // row, ask for this picture.
        addExplanationPicture(run);
        // The file is overwritten after the run is set up but before ending() calls load(); any
        // later and the window would have read the good one.
        if (c.no_config) {
            run.folder().write(QStringLiteral("ABC.CFG"), "not a configuration");
        }
        c.ending(run);
        // Stops the whole test if the run is still going on, since events may rightly change a
        // live run and the checks below would mean nothing.
        ASSERT_TRUE(run.window().ended()) << c.end;
        // The prepared replies are set afresh for every event, so one that used some up would not
        // leave the next without a Yes.
        for (const auto& [name, event] : everyEvent) {
            const Seen before(run);
            // Whatever would be asked is agreed to.
            run.host.answers.assign(4, MessageButton::Yes);
            event(run.window());
            // The second snapshot is taken here, right after the event. EXPECT lets the remaining
            // events be tried after a failure.
            EXPECT_TRUE(Seen(run) == before) << name << " after " << c.end;
        }
    }
}
