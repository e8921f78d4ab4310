#include "messages/message_catalogue.h"
#include "platform/windows1251.h"
#include "presentation/controls.h"
#include "results/answer_journal.h"
#include "results/result_lines.h"
#include "scoring/scoring.h"
#include "window/main_form.h"

#include <QDir>

namespace vedalin {

void Test_Nach::Prepare_Result_File() {
    state_.result_path = testFilePath(
        resultFileSuffix(setting(Setting::ResultFileNumber), setting(Setting::ResultFile)));
    // Replace mode deletes the previous run's file only once this run has
    // begun: a start that is refused, or a program closed before the
    // registration, leaves the last class's results alone.
    if (!run_started_ || state_.drive_type != DriveFixed ||
        !replacesResultFile(state_.config.settings) || ReportFileStatus(state_.result_path) != 0) {
        return;
    }
    result_writer_.remove(state_.result_path);
}

namespace {

// The registered number and class are the first items of their lists.
QStringList registrationFields(const RunState& state, const ScreenModel& screen) {
    return whoFields(state.test_code, screen.klas[ClassNameBox].items.value(0),
                     screen.klas[NumberBox].items.value(0), screen.Text_Dru[NameBox].text);
}

} // namespace

void Test_Nach::Write_Result_Header() {
    if (setting(Setting::ResultFile) <= 0) {
        return;
    }
    Prepare_Result_File();
    const QChar separator = resultSeparator(setting(Setting::ResultFile));
    Control& name = screen_.Text_Dru[NameBox];
    name.text = Replace_Commas(name.text);
    for (Control& combo : screen_.klas) {
        combo.text = Replace_Commas(combo.text);
        if (!combo.items.isEmpty()) {
            combo.items[0] = Replace_Commas(combo.items[0]);
        }
    }
    run_started_at_ = host_.now();
    // Flushed to disk (with its folder when the file is new): the run's start
    // survives a power loss, so a run broken off leaves at least its header.
    header_.line = resultLine(
        headerFields(registrationFields(state_, screen_), run_started_at_, state_.option_order),
        separator);
    result_writer_.append(state_.result_path, header_.line,
                          resultLine(columnTitleFields(), separator));
    header_.file = result_writer_.lastWritten();
}

bool Test_Nach::Write_Results() {
    // The run has begun once a question has been shown.
    if (navigator_.furthest() < 1 || setting(Setting::ResultFile) < 1) {
        return true;
    }
    Prepare_Result_File();
    const QChar separator = resultSeparator(setting(Setting::ResultFile));
    Evaluate();
    // The file counts every position the student reached, wherever the
    // student stands when leaving: after going back, "Оцени" counts up to the
    // current position, but the teacher's record must not drop the answers
    // given further on.
    state_.percent = percentUpTo(std::max(navigator_.furthest(), navigator_.mandatoryCount()));
    screen_.Text_Dru[PercentBox].text = numberText(state_.percent) + u'%';
    Show_Grade();

    // The run's lines go into Windows-1251 together, through one converter.
    QString lines = resultLineText(
        summaryFields(screen_.Text_Dru[PercentBox].text, screen_.Text_Dru[GradeBox].text),
        separator);
    const QStringList who = registrationFields(state_, screen_);
    for (int g = 1; g <= state_.question_count; ++g) {
        Advance_Result_Bar();
        if (state_.sheet.given_answer[g] < 0) {
            continue;
        }
        const QuestionRecord record = questionRecord(state_.sheet, g, keyItem(content_, g),
                                                     weightItem(content_, g), state_.option_order);
        lines += resultLineText(questionFields(who, record), separator);
    }
    // Flushed to disk before the journal that could recover them goes: the
    // one flush of leaving.
    const QString journal_path = journal_ && journal_->holdsEverything()
                                     ? QDir::toNativeSeparators(journal_->path())
                                     : QString();
    if (!result_writer_.append(state_.result_path, toWindows1251Lossy(lines),
                               resultLine(columnTitleFields(), separator), header_, journal_path)) {
        // Given up: the journal keeps the answers.
        return false;
    }
    // The run's answers are on disk: its journal is no longer needed. Where
    // it cannot be deleted (a folder that turned read-only), it says where
    // they went, so that nobody adds its partial copy of the run to the
    // result file.
    if (journal_ && result_writer_.lastWritten() != state_.result_path) {
        journal_->resultsWrittenTo(result_writer_.lastWritten());
    }
    closeJournal(true);
    return true;
}

void Test_Nach::openJournal() {
    if (setting(Setting::ResultFile) <= 0) {
        return;
    }
    journal_.emplace(testFilePath(QStringLiteral(".0AJ")));
    QString error;
    // A journal that cannot be created costs only the recovery of a run
    // broken off: the run goes on without it.
    if (!journal_->open(&error)) {
        journal_.reset();
        return;
    }
    JournalRegistration r;
    r.test_code = state_.test_code;
    r.result_path = state_.result_path;
    r.result_format = setting(Setting::ResultFile);
    r.separator = resultSeparator(setting(Setting::ResultFile));
    const QStringList who = registrationFields(state_, screen_);
    r.class_name = who[1];
    r.class_number = who[2];
    r.student_name = who[3];
    r.date = run_started_at_.toString(QStringLiteral("MM-dd-yyyy"));
    r.time = run_started_at_.toString(QStringLiteral("HH:mm:ss"));
    r.option_order = state_.option_order;
    r.question_count = state_.question_count;
    r.mandatory_count = navigator_.mandatoryCount();
    r.seq_offset = navigator_.sequence().offset;
    r.seq_step = navigator_.sequence().step;
    r.hint_penalty = setting(Setting::HintPenalty);
    for (int q = 1; q <= state_.question_count; ++q) {
        r.keys << keyItem(content_, q);
        r.weights << weightItem(content_, q);
    }
    journal_->registration(r);
}

void Test_Nach::Check_Journal() {
    if (!journal_) {
        return;
    }
    // Once a run: the journal goes on trying by itself, and a box every
    // second would only keep the student from the test.
    if (const int failure = journal_->takeFirstFailure(); failure != 0) {
        host_.messageBox(journalWriteFailedText(QDir::toNativeSeparators(journal_->path()),
                                                systemErrorText(failure)),
                         messageTitle, stopBox);
    }
}

void Test_Nach::closeJournal(bool results_written) {
    if (!journal_) {
        return;
    }
    if (results_written) {
        journal_->remove();
    }
    journal_.reset();
}

} // namespace vedalin
