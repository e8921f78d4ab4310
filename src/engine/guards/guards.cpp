#include "guards/guards.h"

#include "app/test_nach.h"
#include "config/message_catalogue.h"

#include <QDir>
#include <QFileInfo>

namespace vedalin {

int64_t retakeIntervalSeconds(int setting) {
    switch (setting) {
    case 1:
        return 2400;
    case 2:
        return 5400;
    case 3:
        return 3 * 3600;
    case 4:
        return 24 * 3600;
    case 5:
        return 7 * 24 * 3600;
    case 6:
        return 30 * 24 * 3600;
    default:
        // 7..255, and values outside the 8-bit range: no interval, so only a
        // result file dated in the future refuses the run.
        return 0;
    }
}

void Test_Nach::Check_Drive_Type() {
    if (ended_) {
        return;
    }
    state_.drive_type = host_.driveType(test_folder_);
    if (state_.drive_type != DriveFixed) {
        host_.storageWarning(storageWarningText());
    }
}

void Test_Nach::Check_Retake_Interval() {
    if (ended_) {
        return;
    }
    if (setting(Setting::ResultFile) > 0) {
        Prepare_Result_File();
    }
    const int retake = setting(Setting::RetakeInterval);
    if (retake == 0) {
        return;
    }
    // In replace mode the file is deleted as soon as the run starts, so it
    // never stands against a new run.
    if (setting(Setting::Help) == 0 && state_.drive_type == DriveFixed) {
        return;
    }
    const int64_t interval = retakeIntervalSeconds(retake);
    if (ReportFileStatus(state_.result_path) != 0) {
        return;
    }
    // Whole seconds between the two times, counting second boundaries.
    const int64_t written = QFileInfo(state_.result_path).lastModified().toSecsSinceEpoch();
    const int64_t elapsed = host_.now().toSecsSinceEpoch() - written;
    if (elapsed < interval) {
        Fatal_Message(Message::RetakeTooSoon);
    }
}

void Test_Nach::Check_Run_Marker() {
    if (ended_) {
        return;
    }
    if (state_.drive_type == DriveFixed) {
        // The check and the creation are one step: of two programs started
        // at once for this folder, only one may find no marker.
        Create_Run_Marker();
        return;
    }
    // Off a fixed disk no marker is made or deleted; an empty one still
    // refuses the start.
    const QFileInfo marker(state_.marker_path);
    if (marker.exists() && marker.isFile() && marker.size() == 0) {
        Refuse_Restart(MarkerClaim::BrokenOff);
    }
}

void Test_Nach::Create_Run_Marker() {
    const MarkerClaim claim = marker_.claim(state_.marker_path);
    // A marker that cannot be created (no rights on the folder) only costs
    // the guard against restarts: the test run goes on without it.
    if (claim == MarkerClaim::BrokenOff || claim == MarkerClaim::InUse) {
        Refuse_Restart(claim);
    }
}

void Test_Nach::Refuse_Restart(MarkerClaim found) {
    CatalogueMessage message =
        catalogueMessage(Message::RestartRefused, state_.config_path, state_.test_code);
    // A broken-off run's answers wait in its journal: the box says where, so
    // that the teacher recovers them before deleting the marker. A journal
    // beside a marker in use belongs to the run going on.
    const QString journal = testFilePath(QStringLiteral(".0AJ"));
    if (found == MarkerClaim::BrokenOff && QFileInfo(journal).size() > 0) {
        message.text += QStringLiteral("\r\n\r\n") +
                        brokenOffJournalText(QDir::toNativeSeparators(journal),
                                             QDir::toNativeSeparators(state_.marker_path));
    }
    host_.messageBox(message.text, messageTitle, message.style);
    endProgram(ExitStatus::Failed);
}

} // namespace vedalin
