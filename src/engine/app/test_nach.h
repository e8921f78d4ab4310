#pragma once

#include "app/host.h"
#include "app/run_state.h"
#include "app/screen_model.h"
#include "config/run_marker.h"
#include "content/test_content.h"

#include <QString>
#include <cstdint>

namespace vedalin {

inline const QString programVersion = QStringLiteral("1.27");

// The main window of the program: its run state, the model of what it shows,
// and its procedures. Event handlers change the model and the run state; the
// shell draws the model after each of them. Once the program has ended
// (a fatal message or the end of the test run) no handler does anything.
//
// Member functions are defined in the folder of their subsystem.
class Test_Nach {
public:
    // test_folder: the folder that holds the program and its configuration
    // file; every file of the test run lives there.
    Test_Nach(const TestContent& content, Host& host, QString test_folder);

    // Events.
    void Form_Load();
    void cmdTest_Click(int index);
    void Otgowor_Click(int k);
    void mnuKrajtest_Click();
    void mnu_help_Za_Test_Click();
    void mnu_Test_Dis_Otgowori0_Click();
    void mnu_help_Ochakw_rez_Click();
    void mnu_help_dopuln_pomosh_Click();
    void mnu_help_dopuln_wypros_Click();
    void mnu_Test_Dis_OtgoworiN_Click();
    void mnu_help_dopuln_pomoshN_Click();
    // Mouse button 2 is the right one.
    void Form_MouseDown(int button);

    // The message catalogue: shows the box of a code, "Yes" or "No".
    QString Greska_Otgowor1(uint8_t code);
    // 0 when a file of that name exists, 1 when not.
    uint8_t ReportFileStatus(const QString& path) const;

    const ScreenModel& screen() const { return screen_; }
    // The shell writes what the student types into the model.
    ScreenModel& screen() { return screen_; }
    const RunState& state() const { return state_; }
    bool ended() const { return ended_; }

private:
    // Start-up.
    void Check_Drive_Type();
    void Check_Config_File(const QString& path);
    void Fill_Font_List();
    void Read_Config(const QString& path);
    void Check_Retake_Interval();
    void Check_Run_Marker();
    void Create_Run_Marker();

    // Messages and the ways out.
    void Fatal_Message(uint8_t code);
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
    void offerHelp(int question, int kind);

    // Answering and navigation.
    void Next_Question();
    void Previous_Question();
    void Clear_Result_Fields();
    void Lock_Options();
    void Unlock_Options();
    void Mark_Options(int mode);
    void Remove_Wrong_Option();
    bool answerLocksOnReturn() const;

    // Scoring, bars, explanations, pictures.
    void Evaluate();
    void Show_Grade();
    void Default_Grade_Scale();
    void Update_Progress();
    void Reset_Time_Bar();
    void Advance_Result_Bar();
    void Explain_Question();
    void Show_Question_Picture();

    // Help views: selector 0 shows list 0 whole, any other value item 0 of
    // the list of the question on screen.
    void Show_Distrak_List(uint8_t selector);
    void Show_Wyp_List(uint8_t selector);
    void Show_Opis_List(uint8_t selector);
    void showListView(Family family, uint8_t selector);

    // Result files.
    void Prepare_Result_File();
    void Write_Result_Header();
    void Write_Results();
    QStringList registrationFields() const;
    // Appends lines to the result file; when that fails, offers to try
    // again and else writes them to the fallback folder, saying where.
    void appendResultLines(const QByteArray& lines);
    bool askRetry(const QString& what, const QString& path, const QString& reason);

    void endProgram();
    QString testFilePath(const QString& extension) const;

    const TestContent& content_;
    Host& host_;
    QString test_folder_;
    ScreenModel screen_;
    RunState state_;
    RunMarker marker_;
    bool ended_ = false;
};

} // namespace vedalin
