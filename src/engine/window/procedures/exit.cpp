#include "window/main_form.h"

namespace vedalin {

void Test_Nach::mnuKrajtest_Click() {
    runEvent([this] { Exit_Test(); });
}

void Test_Nach::leaveOnSignal() {
    runEvent([this] {
        remove_marker_at_end_ = state_.drive_type == DriveFixed;
        Finish_Test();
    });
}

void Test_Nach::Exit_Test() {
    if (Greska_Otgowor1(Message::ConfirmExit) != MessageButton::Yes) {
        return;
    }
    // The marker goes only once the results are on disk: a run broken off
    // while they are being written (a box waiting for the teacher) still
    // leaves its marker, and the next start says so.
    remove_marker_at_end_ = state_.drive_type == DriveFixed;
    Finish_Test();
}

void Test_Nach::Finish_Test() {
    // The test run is over: the clock counts no more seconds, also while a
    // box about the result file waits.
    tick_gate_.finish();
    // Leaving waits for the disk once, for the results: their lines are
    // flushed before the journal that could recover them is deleted and
    // before the program ends. The journal's deletion, the marker's
    // deletion (remove) and its line (finish, through endProgram) are left
    // to the writeback: a power loss in the seconds after leaving can only
    // bring back an empty marker and the journal, the next start refused as
    // after a broken-off run, and recovery finding the results in the file.
    const bool results_kept = setting(Setting::ResultFile) <= 0 || Write_Results();
    if (!results_kept && (host_.endRequested() || (journal_ && journal_->holdsEverything()))) {
        // The results could be written nowhere, and either the program is
        // being ended (nobody chose to give the answers up) or the teacher
        // gave them up while the journal holds them all (as the last box
        // said). The run is left as a broken-off one: its empty marker
        // refuses the next start, whose message names the journal, so that
        // the answers are recovered rather than forgotten in it.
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
