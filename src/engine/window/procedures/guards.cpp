#include "guards/retake_interval.h"
#include "messages/message_catalogue.h"
#include "results/journal_results.h"
#include "window/main_form.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace vedalin {

void Test_Nach::Check_Drive_Type() {
    state_.drive_type = host_.driveType(test_folder_);
    if (state_.drive_type != DriveFixed) {
        host_.storageWarning(storageWarningText());
    }
}

void Test_Nach::Check_Retake_Interval() {
    if (setting(Setting::ResultFile) > 0) {
        Prepare_Result_File();
    }
    const int retake = setting(Setting::RetakeInterval);
    if (retake == 0) {
        return;
    }
    // In replace mode the file is deleted as soon as the run starts, so it
    // never stands against a new run.
    if (replacesResultFile(state_.config.settings) && state_.drive_type == DriveFixed) {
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

namespace {

// The file that holds the whole run of the journal, when its results were
// written after all; empty when none does, or the journal cannot be read.
QString wholeResultsOf(const QString& journal_path, const QString& test_folder, Host& host) {
    QFile file(journal_path);
    struct stat st {};
    if (::stat(QFile::encodeName(journal_path).constData(), &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_size > largestSearchedFile || !file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const JournalReading reading = readJournal(file.read(largestSearchedFile));
    if (!reading.run) {
        return {};
    }
    const JournalRun& run = *reading.run;
    // The run's file in the test folder, whatever folder the journal was
    // written in; the fallback files of the student whose journal it is.
    const QString own =
        QDir(test_folder).filePath(QFileInfo(run.registration.result_path).fileName());
    return fileWithWholeRun(run, own,
                            fallbackCandidates(run, host.fallbackFoldersOf(st.st_uid), st.st_uid));
}

} // namespace

void Test_Nach::Refuse_Restart(MarkerClaim found) {
    CatalogueMessage message =
        catalogueMessage(Message::RestartRefused, state_.config_path, state_.test_code);
    // A broken-off run's answers wait in its journal: the box says where, so
    // that the teacher recovers them before deleting the marker; and when
    // its results were written after all (the marker and the journal left
    // behind by a folder that would not let them go), where those are. A
    // journal beside a marker in use belongs to the run going on.
    const QString journal = testFilePath(QStringLiteral(".0AJ"));
    if (found == MarkerClaim::BrokenOff && QFileInfo(journal).size() > 0) {
        const QString results = wholeResultsOf(journal, test_folder_, host_);
        const QString marker = QDir::toNativeSeparators(state_.marker_path);
        message.text +=
            QStringLiteral("\r\n\r\n") +
            (results.isEmpty() ? brokenOffJournalText(QDir::toNativeSeparators(journal), marker)
                               : brokenOffResultsText(QDir::toNativeSeparators(results), marker));
    }
    host_.messageBox(message.text, messageTitle, message.style);
    endProgram(ExitStatus::Failed);
}

} // namespace vedalin
