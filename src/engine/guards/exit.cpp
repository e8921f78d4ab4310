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
    if (setting(Setting::ResultFile) > 0) {
        Write_Results();
    }
    if (remove_marker_at_end_) {
        marker_.remove();
    }
    endProgram(ExitStatus::Normal);
}

} // namespace vedalin
