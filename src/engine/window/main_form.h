#pragma once

#include "content/content_store.h"
#include "flow/navigator.h"
#include "guards/run_marker.h"
#include "messages/message_codes.h"
#include "presentation/screen_model.h"
#include "results/answer_journal.h"
#include "timing/progress_bars.h"
#include "timing/run_clock.h"
#include "timing/tick_gate.h"
#include "window/engine_timer.h"
#include "window/host.h"
#include "window/picture_reveal.h"
#include "window/result_writer.h"
#include "window/run_state.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace vedalin {

// The main window of the program: a coordinator over the parts that own the
// run's state, the model of what it shows, and its procedures. Event
// handlers feed the parts and change the model; the shell draws the model
// after each of them. Every event comes in through one gate (runEvent):
// once the program has ended (a fatal message or the end of the test run)
// none does anything.
//
// The procedures are defined in window/procedures/, a file per subsystem;
// the rules they apply are free functions of the core, in the folder of the
// same subsystem (flow/, scoring/, ...):
//   window/main_form.cpp           construction, runEvent (the gate), Form_Load, the end
//   config_file.cpp                ReportFileStatus, Check_Config_File, Read_Config
//   messages.cpp                   Greska_Otgowor1, Fatal_Message
//   guards.cpp                     Check_Drive_Type, Check_Retake_Interval,
//                                  Check_Run_Marker, Create_Run_Marker, Refuse_Restart
//   exit.cpp                       mnuKrajtest_Click, Exit_Test, Finish_Test, leaveOnSignal
//   registration.cpp               Start_Test, Check_Student_Data, Poema_Nastrojki
//   question_sequence.cpp          Generate_Sequence, Shuffle_Options,
//                                  Position_To_Question, Select_Question
//   question_display.cpp           Fill_Question_Texts, Restore_Choice, Show_Question
//   navigation.cpp                 cmdTest_Click, cmdTest_DblClick, Otgowor_Click,
//                                  Text_otg_Click,
//                                  answerByKey, moveByKey, Next_Question,
//                                  Previous_Question, Clear_Result_Fields, Lock_Options,
//                                  Unlock_Options, Mark_Options, Remove_Wrong_Option
//   scoring.cpp                    Evaluate, Show_Grade, Default_Grade_Scale
//   clock.cpp                      Timer1_Timer, Count_Second, Show_Times, Penalty_Hold,
//                                  Ask_Move_On
//   bars.cpp                       Update_Progress, Update_Time_Bar, Reset_Time_Bar,
//                                  Advance_Result_Bar, Place_Bars
//   window_layout.cpp              Capture_Layout, Form_Resize
//   explanations.cpp               Explain_Question
//   result_files.cpp               Prepare_Result_File, Write_Result_Header, Write_Results,
//                                  openJournal, Check_Journal, closeJournal
//   picture_viewer.cpp             Build_Permutation_Table (at the first reveal),
//                                  Show_Question_Picture, Load_Picture, Scroll_Picture,
//                                  Timer2_Timer, Animate_Picture, Stop_Reveal,
//                                  Picture_T_Click and the scroll bars
//   help_views.cpp                 the help menu's views, Form_MouseDown
//   appearance.cpp                 Fill_Font_List, Apply_Appearance, Apply_Colours,
//                                  mnu_cwiat_fint_Click
// The parts it owns, each with a header of its own and its slice of the
// run: the navigator (flow/navigator.h: position, furthest position,
// question, mandatory count, the order), the clock (timing/run_clock.h: the
// seconds, the limit, the penalty hold, the time bar), the answer bar and the
// bottom bar (timing/progress_bars.h), the reveal (window/picture_reveal.h: its
// patterns, row, step and Timer2), the clock's timer Timer1
// (window/engine_timer.h), the result writer (window/result_writer.h), the
// run marker (guards/run_marker.h), the tick gate (timing/tick_gate.h) and
// the answer journal (results/answer_journal.h); what they share besides is
// the run state (window/run_state.h). What it asks of the platform (Host)
// and of the window it runs in (WindowPort, which the window implements) is
// window/host.h.
class Test_Nach {
public:
    // test_folder: the folder that holds the program and its configuration
    // file; every file of the test run lives there.
    Test_Nach(const TestContent& content, Host& host, QString test_folder);

    // Events.
    void Form_Load();
    void cmdTest_Click(int index);
    // The second click of a double click on a button, as the window system
    // tells it apart: on an arrow the same request as the first click, on
    // the other buttons a click of its own.
    void cmdTest_DblClick(int index);
    void Otgowor_Click(int k);
    void mnuKrajtest_Click();
    void mnu_help_Za_Test_Click();
    void mnu_Test_Dis_Otgowori0_Click();
    void mnu_help_Ochakw_rez_Click();
    void mnu_help_dopuln_pomosh_Click();
    void mnu_help_dopuln_wypros_Click();
    void mnu_Test_Dis_OtgoworiN_Click();
    void mnu_help_dopuln_pomoshN_Click();
    // "Цвят/шрифт": the colour and font dialog, then its choice applied.
    void mnu_cwiat_fint_Click();
    void Form_MouseDown(int button);
    // The client area has a new size, in twips.
    void Form_Resize(float client_width, float client_height);
    void Timer1_Timer();
    void Timer2_Timer();
    // The picture box and its scroll bars; the shell writes a bar's new
    // value into the model first.
    void Picture_T_Click();
    void HScroll_T_Change();
    void VScroll_T_Change();
    void HScroll_T_Scroll();
    void VScroll_T_Scroll();
    // A click on an answer's text: as a click on its option button.
    void Text_otg_Click(int k);
    // A key typed while no registration box has the keyboard: a digit or a
    // label letter chooses that answer, as its option button would.
    void answerByKey(QChar key);
    // PageDown, PageUp, Alt+arrows: as the arrow buttons, when they are
    // enabled.
    void moveByKey(bool forward);
    // The operating system asks the program to end (Ctrl+C, a shutdown): the
    // same as "Изход" confirmed, except that results that can be written
    // nowhere leave the run broken off (Finish_Test).
    void leaveOnSignal();

    // The message catalogue: shows the box of a code and gives the button
    // that answered it.
    MessageButton Greska_Otgowor1(Message code);
    // 0 when a file of that name exists, 1 when not.
    uint8_t ReportFileStatus(const QString& path) const;

    const ScreenModel& screen() const { return screen_; }
    // The shell writes what the student types into the model.
    ScreenModel& screen() { return screen_; }
    const RunState& state() const { return state_; }
    // The parts, for what the window and the tests read of them.
    const Navigator& navigator() const { return navigator_; }
    const RunClock& clock() const { return clock_; }
    const ProgressBars& bars() const { return bars_; }
    const PictureReveal& reveal() const { return reveal_; }
    // The test's content, for the shell to draw its pictures.
    const TestContent& content() const { return content_; }
    bool ended() const { return ended_; }

private:
    // Start-up.
    void Check_Drive_Type();
    void Check_Config_File(const QString& path);
    void Fill_Font_List();
    void Apply_Appearance();
    void Apply_Colours();
    void Read_Config(const QString& path);
    void Check_Retake_Interval();
    // On a fixed disk the check runs Create_Run_Marker: one step.
    void Check_Run_Marker();
    void Create_Run_Marker();
    // Message 10, naming where a broken-off run's answers are (its journal,
    // or the file that holds its results after all); ends the program.
    void Refuse_Restart(MarkerClaim found);

    // Messages and the ways out.
    void Fatal_Message(Message code);
    void Exit_Test();
    void Finish_Test();

    // Registration and the start of the test run.
    void Start_Test();
    uint8_t Check_Student_Data() const;
    void Poema_Nastrojki();

    // Question order, answer order and display.
    void Generate_Sequence();
    void Shuffle_Options();
    void Position_To_Question();
    void Select_Question();
    void Fill_Question_Texts();
    void Restore_Choice();
    void Show_Question();

    // Answering and navigation.
    void Next_Question();
    void Previous_Question();
    void Clear_Result_Fields();
    void Lock_Options();
    void Unlock_Options();
    // The marks on the option texts: the correct option bold, a wrong
    // choice underlined (after an explanation), or none.
    enum MarkMode { MarkAnswers = 1, ClearMarks = 2 };
    void Mark_Options(MarkMode mode);
    void Remove_Wrong_Option();

    // Scoring, bars, explanations, pictures.
    void Evaluate();
    void Show_Grade();
    void Default_Grade_Scale();
    int16_t percentUpTo(int upper_position) const;
    void Update_Progress();
    // Answers correct among the questions shown.
    int correctAnswers() const;
    void Update_Time_Bar();
    void Reset_Time_Bar();
    void Advance_Result_Bar();
    // The bar shapes at the window's size, from their geometry at the size
    // the layout was taken at.
    void Place_Bars();

    // The clock and the penalty hold. A second's counting (steps 1 to 4 of
    // the tick), which goes on while a box is open; the time-out question.
    void Count_Second();
    bool timeOutQuestionDue() const;
    bool testTimeRanOut() const;
    void Ask_Move_On();
    void Show_Times();
    void Penalty_Hold();
    void flashPoints();

    // The layout: the ratios and the bars' gauges taken at the design size,
    // and a pass at the client size the window has now.
    void Capture_Layout();
    void layOut();
    void Explain_Question();

    // The picture viewer and the reveal.
    // The reveal's patterns, filled when the first reveal begins.
    void Build_Permutation_Table();
    void Show_Question_Picture();
    void Load_Picture();
    void Scroll_Picture();
    void Animate_Picture(uint8_t step);
    // The end of a reveal, after its last step or when the student moves to
    // another question: the reveal timer off, the clock on, the viewer and
    // its bars usable again.
    void Stop_Reveal();

    // Help views: selector 0 shows list 0 whole, any other value item 0 of
    // the list of the question on screen.
    void Show_Distrak_List(uint8_t selector);
    void Show_Wyp_List(uint8_t selector);
    void Show_Opis_List(uint8_t selector);
    // A per-question help view was used: its flag in the answer sheet, its
    // line in the journal.
    void recordHelp(int q, HelpKind kind);

    // Result files.
    void Prepare_Result_File();
    void Write_Result_Header();
    // True when the results are on disk, or there were none to write.
    bool Write_Results();
    // The answer journal of a run whose results are written: opened at the
    // start, deleted once the results are on disk.
    void openJournal();
    // Tells the student once when the journal cannot be written.
    void Check_Journal();
    void closeJournal(bool results_written);

    // The one way in for an event (the shell's calls, the timers' ticks, the
    // steps of the start-up, what a second left waiting): nothing runs once
    // the program has ended. A procedure runs inside the tick gate
    // (TickGate::procedureBegins), as any may open a box or the colour
    // dialog, and what a second left waiting for it runs after it; a second
    // of the clock comes in without that bracket (Timer1_Timer brackets
    // what it asks), and so does a step that only needs the gate.
    enum class Bracket { TickGate, None };
    void runEvent(const std::function<void()>& procedure, Bracket bracket = Bracket::TickGate);
    int16_t setting(Setting s) const { return state_.config.settings[s]; }
    // What the arrows may do, from the settings.
    NavigationRules navigationRules() const;
    void endProgram(ExitStatus status);
    QString testFilePath(const QString& extension) const;

    const TestContent& content_;
    Host& host_;
    QString test_folder_;
    ScreenModel screen_;
    RunState state_;
    Navigator navigator_;
    RunClock clock_;
    ProgressBars bars_;
    PictureReveal reveal_;
    RunMarker marker_;
    EngineTimer Timer1;
    TickGate tick_gate_;
    ResultWriter result_writer_;
    std::optional<AnswerJournal> journal_;
    QDateTime run_started_at_;
    // The run's header line and the file that took it.
    RunHeader header_;
    // The registration was accepted: from here on the run writes its files.
    bool run_started_ = false;
    // "Изход" was confirmed: the marker goes once the results are written.
    bool remove_marker_at_end_ = false;
    bool ended_ = false;
};

} // namespace vedalin
