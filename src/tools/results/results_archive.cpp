/*
 * Carries out the work on an archive of results: listing, importing, choosing, reporting,
 * exporting and removing runs, and recovering journals from a folder. Each call returns an outcome
 * with its messages and a status, and an archive it opens is closed when it returns. Reports,
 * exports and removals first make a selection, go on only if its status is Done, and put its
 * messages before their own. Writing a report or a CSV is split from the selection, so both also
 * work on runs already in memory.
 */
#include "results_archive.h"

#include "csv_export.h"
#include "journal_recovery.h"
#include "lab_file.h"
#include "output_file.h"

#include <QDate>

namespace vedalin {

namespace {

// The beginning of a run's key that the listing of remove shows.
constexpr int shownKeyLength = 12;

using Kind = tool::Message::Kind;

QString dateText(const QDate& date) {
    return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QStringLiteral("—");
}

QString unreadable(const QString& error) {
    return QStringLiteral("архивът не може да бъде прочетен: ") + error;
}

// The runs of a selection, from an archive already open.
ChosenRuns chooseIn(const Archive& archive, const RunFilter& filter) {
    // The status is changed only where the selection fails, so callers take Done to mean at least
    // one run. A failed read and an empty selection both end as Failed.
    ChosenRuns chosen;
    QString error;
    if (!archive.runs(filter, &chosen.runs, &error)) {
        chosen.fault(unreadable(error));
        chosen.status = tool::Status::Failed;
        return chosen;
    }
    int undated = 0;
    // Undated runs matter only when a date limits the choice. The count serves just this note, so
    // when it fails the note is dropped and the selection stands. It comes before the check for an
    // empty choice, which it may help to explain.
    if ((filter.from.isValid() || filter.to.isValid()) &&
        archive.undatedRuns(filter, &undated, &error) && undated > 0) {
        chosen.warning(QStringLiteral("Бележка: %1 работи без дата (без заглавен ред, например от "
                                      "машина, която заменя файла си при всяка работа) не са в "
                                      "избора по дати.")
                           .arg(undated));
    }
    if (!chosen.runs.isEmpty()) {
        return chosen;
    }
    // Reached only with nothing chosen: what the archive holds is listed to help correct the
    // filter.
    QList<Archive::Holding> holdings;
    if (!archive.holdings(&holdings, &error)) {
        chosen.fault(unreadable(error));
        chosen.status = tool::Status::Failed;
        return chosen;
    }
    QString text = QStringLiteral("Изборът не обхваща нито една работа.");
    if (holdings.isEmpty()) {
        text += QStringLiteral(" Архивът е празен.");
    } else {
        text += QStringLiteral(" В архива има:");
        for (const Archive::Holding& h : holdings) {
            text += QStringLiteral("\n  тест %1, клас %2: %3 работи, %4 – %5")
                        .arg(printable(h.test_code), printable(h.class_name))
                        .arg(h.runs)
                        .arg(dateText(h.first), dateText(h.last));
        }
    }
    chosen.fault(text);
    chosen.status = tool::Status::Failed;
    // Tells an empty selection from an archive that could not be read, as the status is the same
    // for both.
    chosen.nothing_chosen = true;
    return chosen;
}

// What a selection said, before the work on its runs says more.
template <class Result> Result startedWith(const ChosenRuns& chosen) {
    // The cast assigns only the Outcome part, so the chosen runs are not copied. nothing_chosen
    // lies outside that part and is carried over by hand; Result must have both.
    Result result;
    static_cast<tool::Outcome&>(result) = chosen;
    result.nothing_chosen = chosen.nothing_chosen;
    return result;
}

} // namespace

// Returns null on failure, with the reason and the status already in outcome; on success outcome
// is left as it was. Callers therefore need only test the pointer.
std::unique_ptr<Archive> openArchive(const ArchivePlace& place, tool::Outcome* outcome) {
    QString error;
    std::unique_ptr<Archive> archive =
        Archive::open(place.location, &error, place.opening, place.password);
    if (!archive) {
        outcome->fault(Archive::displayLocation(place.location) +
                       QStringLiteral(": архивът не може да бъде отворен: ") + error);
        outcome->status = tool::Status::Failed;
    }
    return archive;
}

ArchiveContents archiveContents(const ArchivePlace& place) {
    ArchiveContents contents;
    const std::unique_ptr<Archive> archive = openArchive(place, &contents);
    QString error;
    if (archive && !archive->holdings(&contents.holdings, &error)) {
        contents.fault(unreadable(error));
        contents.status = tool::Status::Failed;
    }
    return contents;
}

ImportedResults importResults(const ResultsImport& options, const ImportProgressFn& progress,
                              const Importer::Sink& said) {
    ImportedResults imported;
    // Each message is kept for the result and also passed on at once, so a listener can follow a
    // long import. Messages added to imported directly would not reach it.
    const auto tell = [&](const tool::Message& m) {
        imported.messages << m;
        if (said) {
            said(m);
        }
    };
    // Checked before the archive is opened, so a call without paths does not touch it.
    if (options.paths.isEmpty()) {
        imported.status = tool::Status::WrongUse;
        tell(tool::Message::of(Kind::Fault, QStringLiteral("import: посочете файл или папка")));
        return imported;
    }
    // A separate outcome, because openArchive adds its messages without tell; they are then
    // repeated through it to reach the listener too.
    tool::Outcome opened;
    const std::unique_ptr<Archive> archive = openArchive(options.archive, &opened);
    if (!archive) {
        for (const tool::Message& m : opened.messages) {
            tell(m);
        }
        imported.status = opened.status;
        return imported;
    }
    {
        // The importer works on the archive and through tell, so it lives in a block that ends
        // before both. The totals are taken after finish, while it still exists.
        Importer importer(*archive, tell, progress);
        importer.importPaths(options.paths);
        importer.finish();
        imported.totals = importer.totals();
    }
    const Importer::Totals& t = imported.totals;
    tell(tool::Message::of(Kind::Info,
                           QStringLiteral("Общо: %1 файла, %2 нови работи, %3 допълнени, %4 вече "
                                          "в архива, %5 пропуснати реда.")
                               .arg(t.files)
                               .arg(t.added)
                               .arg(t.completed)
                               .arg(t.known)
                               .arg(t.skipped_lines)));
    if (t.skipped_files > 0) {
        tell(tool::Message::of(Kind::Info,
                               QStringLiteral("Пропуснати файлове: %1.").arg(t.skipped_files)));
    }
    // The worst case is tested first: one failed file among ten gives Failed even if lines were
    // skipped too, and so does a stop. With no failure, 3 skipped lines give DoneWithWarnings.
    imported.status = t.failed_files > 0 || t.stopped              ? tool::Status::Failed
                      : t.skipped_lines > 0 || t.skipped_files > 0 ? tool::Status::DoneWithWarnings
                                                                   : tool::Status::Done;
    return imported;
}

ChosenRuns chooseRuns(const ArchivePlace& place, const RunFilter& filter) {
    ChosenRuns chosen;
    const std::unique_ptr<Archive> archive = openArchive(place, &chosen);
    return archive ? chooseIn(*archive, filter) : chosen;
}

WrittenReport reportRuns(const QList<ResultRun>& runs, const RunFilter& filter,
                         const QString& folder, const ReportChoice& choice,
                         const tool::Progress& progress) {
    WrittenReport report;
    QString error;
    if (!writeReport(runs, filter, folder, &report.files, &error, choice, progress)) {
        report.status = tool::Status::Failed;
        // An empty error means the report was stopped: the status is Failed, but there is nothing
        // to tell.
        if (!error.isEmpty()) {
            report.fault(error);
        }
        return report;
    }
    report.runs = int(runs.size());
    // Names the first path written, so a successful writeReport has to leave at least one in
    // files.
    report.info(
        QStringLiteral("Справка за %1 работи: %2").arg(runs.size()).arg(report.files.first()));
    return report;
}

WrittenReport reportResults(const ResultsReport& options, const tool::Progress& progress) {
    const ChosenRuns chosen = chooseRuns(options.archive, options.filter);
    WrittenReport report = startedWith<WrittenReport>(chosen);
    if (chosen.status != tool::Status::Done) {
        return report;
    }
    // Reading the runs is the first step, each test one more.
    const tool::Progress after_reading = [&progress](int done, int total) {
        return tool::goOn(progress, done + 1, total + 1);
    };
    // The number of tests is not known yet, hence a total of 1. A stop here ends the work before
    // any file is written.
    if (!tool::goOn(progress, 0, 1)) {
        report.status = tool::Status::Failed;
        return report;
    }
    const WrittenReport written =
        reportRuns(chosen.runs, options.filter, options.folder, options.choice, after_reading);
    // The fields are taken one by one, since assigning written as a whole would lose the notes of
    // the selection.
    report.messages << written.messages;
    report.status = written.status;
    report.runs = written.runs;
    report.files = written.files;
    return report;
}

ExportedRuns exportRuns(const QList<ResultRun>& runs, const QString& csv) {
    ExportedRuns exported;
    QString error;
    // The whole CSV is built in memory before the file is replaced, and the count is set only once
    // that has succeeded.
    if (!replaceFile(csv, runsCsv(runs), &error)) {
        exported.fault(error);
        exported.status = tool::Status::Failed;
        return exported;
    }
    exported.runs = int(runs.size());
    exported.info(QStringLiteral("%1 работи в %2").arg(runs.size()).arg(csv));
    return exported;
}

ExportedRuns exportResults(const ResultsExport& options) {
    const ChosenRuns chosen = chooseRuns(options.archive, options.filter);
    ExportedRuns exported = startedWith<ExportedRuns>(chosen);
    if (chosen.status != tool::Status::Done) {
        return exported;
    }
    const ExportedRuns written = exportRuns(chosen.runs, options.csv);
    exported.messages << written.messages;
    exported.status = written.status;
    exported.runs = written.runs;
    return exported;
}

QString describeRun(const ResultRun& run) {
    QString when = run.date.isValid()
                       ? dateText(run.date) + u' ' + run.time.toString(QStringLiteral("HH:mm"))
                       : QStringLiteral("без дата");
    // A run with results may still lack a percentage, and then its grade stands alone; percent is
    // read only when it is set.
    QString result = !run.has_results ? QStringLiteral("без резултат")
                     : run.percent
                         ? QStringLiteral("%1 % %2").arg(*run.percent).arg(printable(run.grade))
                         : printable(run.grade);
    QStringList who{printable(run.test_code)};
    if (!run.class_name.isEmpty()) {
        who << QStringLiteral("клас ") + printable(run.class_name);
    }
    if (!run.class_number.isEmpty()) {
        who << QStringLiteral("№ ") + printable(run.class_number);
    }
    who << printable(run.student_name);
    // All five texts go in with one call, so a "%2" inside a student's name is not taken for a
    // placeholder.
    return QStringLiteral("  %1  %2; %3; %4 (%5)")
        .arg(run.key.left(shownKeyLength), who.join(QStringLiteral(", ")), when, result,
             printable(run.source));
}

RemovedRuns removeResults(const ResultsRemoval& options) {
    RemovedRuns removal;
    // An empty filter would choose the whole archive, so removal demands some limit, from the
    // filter or from keys.
    if (options.filter.takesAll() && options.keys.isEmpty()) {
        removal.status = tool::Status::WrongUse;
        removal.fault(QStringLiteral("remove: посочете кои работи (--test, --class, --from, "
                                     "--to, --name или --run)"));
        return removal;
    }
    const std::unique_ptr<Archive> archive = openArchive(options.archive, &removal);
    if (!archive) {
        return removal;
    }
    ChosenRuns chosen = chooseIn(*archive, options.filter);
    // The keys narrow the filter's choice and never widen it: a run is removed only if both take
    // it. They are compared whole, unlike the beginning of a key in run_id.
    if (!options.keys.isEmpty() && chosen.status == tool::Status::Done) {
        const QSet<QString> keys(options.keys.cbegin(), options.keys.cend());
        chosen.runs.removeIf([&keys](const ResultRun& run) { return !keys.contains(run.key); });
    }
    removal = startedWith<RemovedRuns>(chosen);
    if (chosen.status != tool::Status::Done) {
        return removal;
    }
    // Set before the checks below, so the caller gets the runs concerned even when the removal is
    // refused or only tried.
    removal.chosen = chosen.runs;
    // A key's beginning names one run, or none is removed: a short one
    // ("0") would take runs the teacher never looked at.
    if (!options.filter.run_id.isEmpty() && removal.chosen.size() > 1) {
        removal.status = tool::Status::WrongUse;
        removal.fault(QStringLiteral("--run %1 е началото на ключа на %2 работи; посочете толкова "
                                     "от ключа, колкото да е на една от тях:")
                          .arg(printable(options.filter.run_id))
                          .arg(removal.chosen.size()));
        for (const ResultRun& run : removal.chosen) {
            removal.fault(describeRun(run));
        }
        removal.fault(QStringLiteral("Нищо не е изтрито."));
        return removal;
    }
    removal.info((options.really ? QStringLiteral("Изтриват се %1 работи:")
                                 : QStringLiteral("Изборът обхваща %1 работи:"))
                     .arg(removal.chosen.size()));
    // Collects the full keys for the removal, as the described lines show only their beginning.
    QStringList keys;
    for (const ResultRun& run : removal.chosen) {
        removal.info(describeRun(run));
        keys << run.key;
    }
    // A trial ends here with the status of the selection, Done, and the archive unchanged.
    if (!options.really) {
        removal.info(
            QStringLiteral("Нищо не е изтрито. За да ги изтриете, повторете командата с --yes."));
        return removal;
    }
    QString error;
    if (!archive->removeRuns(keys, &removal.removed, &error)) {
        removal.fault(QStringLiteral("работите не са изтрити: ") + error);
        removal.status = tool::Status::Failed;
        return removal;
    }
    // The number is the one removeRuns reported, not the size of the selection.
    removal.info(QStringLiteral("Изтрити: %1 работи. Архивът ги помни като изтрити: внасянето на "
                                "файловете им отново не ги връща.")
                     .arg(removal.removed));
    return removal;
}

tool::Outcome recoverResults(const JournalRecovery& options) {
    tool::Outcome recovered;
    if (options.folder.isEmpty()) {
        recovered.status = tool::Status::WrongUse;
        recovered.fault(QStringLiteral("recover: посочете папката на теста"));
        return recovered;
    }
    const RecoveryOutcome outcome = recoverFolder(options.folder, options.places);
    // The lines are passed on whether or not the recovery succeeded. A problem line becomes a
    // warning but does not change the status, which follows outcome.ok alone.
    for (const RecoveryLine& line : outcome.lines) {
        recovered.say(line.problem ? Kind::Warning : Kind::Info, line.text);
    }
    recovered.status = outcome.ok ? tool::Status::Done : tool::Status::Failed;
    return recovered;
}

} // namespace vedalin
