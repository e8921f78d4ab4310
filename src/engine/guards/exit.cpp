#include "app/test_nach.h"

namespace vedalin {

void Test_Nach::mnuKrajtest_Click() {
    if (ended_) {
        return;
    }
    runEvent([this] { Exit_Test(); });
}

void Test_Nach::leaveOnSignal() {
    if (ended_) {
        return;
    }
    remove_marker_at_end_ = state_.drive_type == DriveFixed;
    runEvent([this] { Finish_Test(); });
}

void Test_Nach::Exit_Test() {
    if (Greska_Otgowor1(Message::ConfirmExit) != QStringLiteral("Yes")) {
        return;
    }
    // The marker goes only once the results are on disk: a run broken off
    // while they are being written (a box waiting for the teacher) still
    // leaves its marker, and the next start says so.
    remove_marker_at_end_ = state_.drive_type == DriveFixed;
    Finish_Test();
}

void Test_Nach::Finish_Test() {
    if (ended_) {
        return;
    }
    // The test run is over: the clock counts no more seconds, also while a
    // box about the result file waits.
    tick_gate_.finish();
    const bool results_kept = setting(Setting::ResultFile) <= 0 || Write_Results();
    if (!results_kept && host_.endRequested()) {
        // The results could be written nowhere and the program is being
        // ended: nobody chose to give the answers up. The run is left as a
        // broken-off one, its empty marker refusing the next start and
        // pointing to the journal that keeps the answers.
        marker_.abandon();
        closeJournal(false);
        endProgram(ExitStatus::Failed);
        return;
    }
    if (remove_marker_at_end_) {
        marker_.remove();
    }
    endProgram(ExitStatus::Normal);
}

} // namespace vedalin
