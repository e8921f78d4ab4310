#include "importer.h"

#include "lab_file.h"
#include "results/result_file_reader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace vedalin {

namespace {

// A file full of unreadable lines is no result file; its first lines are
// enough to tell.
constexpr int problemsShownPerFile = 20;
// How long imported files may wait for their commit: what a kill of the
// import would lose, and how long another import of the same archive waits.
constexpr qint64 batchCommitMs = 2000;

} // namespace

Importer::Importer(Archive& archive, Output done, Output problems)
    : archive_(archive), done_(std::move(done)), problems_(std::move(problems)) {}

Importer::~Importer() {
    finish();
}

bool Importer::finish() {
    if (!started_) {
        return true;
    }
    started_ = false;
    QString error;
    const Totals lost = batch_;
    batch_ = Totals();
    if (!archive_.commitBatch(&error)) {
        problems_(QStringLiteral("архивът не е записан (%1): последните %2 файла не са внесени")
                      .arg(error)
                      .arg(lost.files));
        totals_.files -= lost.files;
        totals_.failed_files += lost.files;
        totals_.added -= lost.added;
        totals_.completed -= lost.completed;
        totals_.known -= lost.known;
        return false;
    }
    return true;
}

void Importer::skipped(const QString& path, const QString& why) {
    problems_(shownPath(path) + QStringLiteral(": ") + why + QStringLiteral(", пропуснат"));
    ++totals_.skipped_files;
}

void Importer::importPath(const QString& path) {
    struct stat st {};
    const QByteArray native = QFile::encodeName(path);
    if (::lstat(native.constData(), &st) != 0) {
        problems_(shownPath(path) + QStringLiteral(": няма такъв файл или папка"));
        ++totals_.failed_files;
        return;
    }
    // A link the teacher names is followed, as any link is.
    const bool is_link = S_ISLNK(st.st_mode);
    if (is_link && ::stat(native.constData(), &st) != 0) {
        skipped(path, QStringLiteral("връзка към нищо"));
        return;
    }
    if (!S_ISDIR(st.st_mode)) {
        importFile(path, true);
        return;
    }
    QSet<QPair<quint64, quint64>> searched;
    QStringList files;
    QStringList journals;
    findFiles(path, &searched, &files, &journals);
    files.sort();
    for (const QString& file : files) {
        importFile(file, false);
    }
    journals.sort();
    for (const QString& journal : journals) {
        problems_(shownPath(journal) +
                  QStringLiteral(": дневник на прекъснат тест; резултатите му се възстановяват "
                                 "с „vedalin-results recover ") +
                  shownPath(QFileInfo(journal).path()) + QStringLiteral("“"));
    }
}

void Importer::findFiles(const QString& folder, QSet<QPair<quint64, quint64>>* searched,
                         QStringList* files, QStringList* journals) {
    struct stat st {};
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0) {
        skipped(folder, QStringLiteral("папката не може да бъде прочетена"));
        return;
    }
    const QPair<quint64, quint64> identity{quint64(st.st_dev), quint64(st.st_ino)};
    if (searched->contains(identity)) {
        skipped(folder, QStringLiteral("връзка към папка, която вече е претърсена"));
        return;
    }
    searched->insert(identity);
    const QDir dir(folder);
    const QStringList names = dir.entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names) {
        const QString path = dir.filePath(name);
        const QByteArray native = QFile::encodeName(path);
        if (::lstat(native.constData(), &st) != 0) {
            continue; // gone since the listing
        }
        const bool is_link = S_ISLNK(st.st_mode);
        const QString suffix = QFileInfo(name).suffix().toUpper();
        const bool result_file = suffix == QStringLiteral("CSV") || suffix == QStringLiteral("TXT");
        if (is_link && ::stat(native.constData(), &st) != 0) {
            if (result_file) {
                skipped(path, QStringLiteral("връзка към нищо"));
            }
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            findFiles(path, searched, files, journals);
        } else if (!result_file && suffix == QStringLiteral("0AJ") && S_ISREG(st.st_mode)) {
            *journals << path;
        } else if (result_file && S_ISREG(st.st_mode)) {
            *files << path;
        } else if (result_file) {
            skipped(path, is_link ? QStringLiteral("връзка към нещо, което не е обикновен файл")
                                  : QStringLiteral("не е обикновен файл"));
        }
    }
}

void Importer::importFile(const QString& path, bool named) {
    const QString name = shownPath(path);
    const LabFile file = readLabFile(path, LinkRule::Follow);
    if (file.refused) {
        skipped(path, file.error);
        return;
    }
    if (!file.error.isEmpty()) {
        problems_(name + QStringLiteral(": ") + file.error);
        ++totals_.failed_files;
        return;
    }
    const ResultFileContents contents =
        readResultLines(file.lines, file.cut_tail, resultFileSeparator(path, file.lines), path);
    if (!contents.refused.isEmpty()) {
        skipped(path, contents.refused);
        return;
    }
    const bool empty = file.lines.isEmpty() || (file.lines.size() == 1 && file.lines[0].isEmpty());
    if (contents.result_lines == 0 && !empty) {
        if (named) {
            problems_(name + QStringLiteral(": не е файл с резултати"));
            ++totals_.failed_files;
        } else {
            done_(name + QStringLiteral(": не е файл с резултати, пропуснат"));
        }
        return;
    }
    for (int i = 0; i < contents.problems.size(); ++i) {
        if (i == problemsShownPerFile) {
            problems_(
                name +
                QStringLiteral(": и още %1 неразбираеми реда").arg(contents.problems.size() - i));
            break;
        }
        const ReadProblem& problem = contents.problems[i];
        problems_(QStringLiteral("%1, ред %2: %3, пропуснат")
                      .arg(name)
                      .arg(problem.line)
                      .arg(problem.reason));
    }
    totals_.skipped_lines += int(contents.problems.size());
    Archive::ImportCount count;
    QString error;
    if (!started_ && !archive_.beginBatch(&error)) {
        problems_(name + QStringLiteral(": не е внесен в архива: ") + error);
        ++totals_.failed_files;
        return;
    }
    started_ = true;
    if (!archive_.importRuns(contents.runs, &count, &error)) {
        problems_(name + QStringLiteral(": не е внесен в архива: ") + error);
        ++totals_.failed_files;
        return;
    }
    for (Totals* t : {&totals_, &batch_}) {
        ++t->files;
        t->added += count.added;
        t->completed += count.completed;
        t->known += count.known;
    }
    done_(QStringLiteral("%1: %2 нови работи, %3 допълнени, %4 вече в архива%5")
              .arg(name)
              .arg(count.added)
              .arg(count.completed)
              .arg(count.known)
              .arg(contents.utf8 ? QStringLiteral(" (прочетен като UTF-8)") : QString()));
    if (archive_.batchAge() > batchCommitMs) {
        finish();
    }
}

} // namespace vedalin
