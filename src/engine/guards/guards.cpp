#include "guards/guards.h"

#include "app/test_nach.h"
#include "config/message_catalogue.h"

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
    const QFileInfo marker(state_.marker_path);
    if (!marker.exists() || !marker.isFile()) {
        return;
    }
    if (marker.size() == 0) {
        Fatal_Message(Message::RestartRefused);
        return;
    }
    if (state_.drive_type == DriveFixed) {
        QFile::remove(state_.marker_path);
    }
}

void Test_Nach::Create_Run_Marker() {
    if (ended_ || state_.drive_type != DriveFixed) {
        return;
    }
    // A marker that cannot be created (no rights on the folder) only costs
    // the guard against restarts: the test run goes on without it.
    marker_.create(state_.marker_path);
}

} // namespace vedalin
