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

} // namespace

Importer::Importer(Archive& archive, Output done, Output problems)
    : archive_(archive), done_(std::move(done)), problems_(std::move(problems)) {}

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
    if (!archive_.importRuns(contents.runs, &count, &error)) {
        problems_(name + QStringLiteral(": не е внесен в архива: ") + error);
        ++totals_.failed_files;
        return;
    }
    ++totals_.files;
    totals_.added += count.added;
    totals_.completed += count.completed;
    totals_.known += count.known;
    done_(QStringLiteral("%1: %2 нови работи, %3 допълнени, %4 вече в архива")
              .arg(name)
              .arg(count.added)
              .arg(count.completed)
              .arg(count.known));
}

} // namespace vedalin
