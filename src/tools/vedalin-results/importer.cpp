#include "importer.h"

#include "result_file_reader.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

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

void Importer::importPath(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) {
        problems_(QDir::toNativeSeparators(path) + QStringLiteral(": няма такъв файл или папка"));
        ++totals_.failed_files;
        return;
    }
    if (!info.isDir()) {
        importFile(path, true);
        return;
    }
    QStringList files;
    QStringList journals;
    QDirIterator it(path, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString suffix = QFileInfo(file).suffix().toUpper();
        if (suffix == QStringLiteral("CSV") || suffix == QStringLiteral("TXT")) {
            files << file;
        } else if (suffix == QStringLiteral("0AJ")) {
            journals << file;
        }
    }
    files.sort();
    for (const QString& file : files) {
        importFile(file, false);
    }
    journals.sort();
    for (const QString& journal : journals) {
        problems_(QDir::toNativeSeparators(journal) +
                  QStringLiteral(": дневник на прекъснат тест; резултатите му се възстановяват "
                                 "с „vedalin-results recover ") +
                  QDir::toNativeSeparators(QFileInfo(journal).path()) + QStringLiteral("“"));
    }
}

void Importer::importFile(const QString& path, bool named) {
    const QString name = QDir::toNativeSeparators(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        problems_(name + QStringLiteral(": ") + file.errorString());
        ++totals_.failed_files;
        return;
    }
    const QByteArray bytes = file.readAll();
    const ResultFileContents contents =
        readResultFile(bytes, resultFileSeparator(path, bytes), path);
    if (contents.result_lines == 0 && !bytes.isEmpty()) {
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
    done_(QStringLiteral("%1: %2 нови работи, %3 допълнени, %4 вече в архива")
              .arg(name)
              .arg(count.added)
              .arg(count.completed)
              .arg(count.known));
    if (archive_.batchAge() > batchCommitMs) {
        finish();
    }
}

} // namespace vedalin
