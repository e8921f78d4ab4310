/*
 * Finds which file holds the results of a journal's run by reading candidate result files and
 * comparing their runs with the journal. fileWithWholeRun drives the search: readSearchedFile
 * opens and parses one file, journalRunIn picks the run by student and header, and
 * questionsLacking tells whether that run is complete. A file that cannot be read counts the same
 * as one without the run. fallbackCandidates lists the paths to try outside the test folder. No
 * state is kept between calls.
 */
#include "results/journal_results.h"

#include "platform/windows1251.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vedalin {

namespace {

// A text as it reads back from the result file.
QString asWritten(const QString& text) {
    // Characters that Windows-1251 lacks are lost on the way to the file, so the journal's text
    // must lose them in the same way before the two are compared.
    return fromWindows1251(toWindows1251Lossy(text));
}

} // namespace

SearchedFile readSearchedFile(const QString& path, QChar separator) {
    SearchedFile file;
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // A path that runs through something other than a folder means the file is not there, so
        // callers see one errno for both cases.
        file.error = errno == ENOTDIR ? ENOENT : errno;
        return file;
    }
    struct stat st {};
    // The checks use the open descriptor and not the path, so they hold for the very file that is
    // read, even if the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        file.error = EINVAL;
    } else if (st.st_size > largestSearchedFile) {
        file.error = EFBIG;
    } else {
        QFile reader;
        QByteArray bytes;
        if (reader.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
            // The limit applies here again because the file may have grown since fstat.
            bytes = reader.read(largestSearchedFile);
        }
        file.contents = readResultFile(bytes, separator, path);
    }
    ::close(fd);
    return file;
}

const ResultRun* journalRunIn(const ResultFileContents& contents, const JournalRegistration& r,
                              Headerless headerless) {
    // The name is left untrimmed, as the result file reader leaves it; the other three are trimmed
    // on both sides.
    const QStringList who{asWritten(r.test_code).trimmed(), asWritten(r.class_name).trimmed(),
                          asWritten(r.class_number).trimmed(), asWritten(r.student_name)};
    const auto same_student = [&who](const ResultRun& run) {
        return QStringList{run.test_code, run.class_name, run.class_number, run.student_name} ==
               who;
    };
    for (const ResultRun& run : contents.runs) {
        if (same_student(run) && run.has_header &&
            run.date.toString(QStringLiteral("MM-dd-yyyy")) == r.date &&
            run.time.toString(QStringLiteral("HH:mm:ss")) == r.time &&
            run.option_order == r.option_order) {
            // A matching header settles the search: when no results follow it, no headerless run
            // is taken in its place.
            return run.has_results ? &run : nullptr;
        }
    }
    if (headerless == Headerless::Ignore) {
        return nullptr;
    }
    const ResultRun* latest = nullptr;
    for (const ResultRun& run : contents.runs) {
        if (same_student(run) && !run.has_header && run.has_results) {
            // The runs stand in file order, so the last match is the latest.
            latest = &run;
        }
    }
    return latest;
}

QList<int> questionsLacking(const ResultRun& stored, const JournalRun& run) {
    QSet<int> present;
    for (const QuestionRecord& a : stored.answers) {
        present.insert(a.question);
    }
    QList<int> lacking;
    for (int q = 1; q <= run.registration.question_count; ++q) {
        // An answer of 0 still counts as shown; only a negative one leaves the question out.
        if (run.sheet.given_answer[q] >= 0 && !present.contains(q)) {
            lacking << q;
        }
    }
    return lacking;
}

bool resultFileNameOf(const QString& file_name, const QString& result_file_name) {
    if (file_name == result_file_name) {
        return true;
    }
    const QFileInfo result(result_file_name);
    const QString stem = result.completeBaseName() + u'-';
    const QString extension = u'.' + result.suffix();
    // For "ABC00.CSV" the stem "ABC00-" and the extension ".CSV" take 10 characters, so
    // "ABC00-.CSV" is refused: the tag needs at least one character.
    return file_name.size() > stem.size() + extension.size() && file_name.startsWith(stem) &&
           file_name.endsWith(extension);
}

QStringList fallbackCandidates(const JournalRun& run, const QList<FallbackFolder>& folders,
                               uid_t student) {
    const QString name = QFileInfo(run.registration.result_path).fileName();
    QStringList files;
    if (!run.results_written_to.isEmpty() &&
        resultFileNameOf(QFileInfo(run.results_written_to).fileName(), name)) {
        files << run.results_written_to;
    }
    for (const FallbackFolder& folder : folders) {
        const QString file = fallbackFilePath(folder, name, student);
        if (!files.contains(file)) {
            files << file;
        }
    }
    return files;
}

QString fileWithWholeRun(const JournalRun& run, const QString& test_folder_file,
                         const QStringList& fallback_files) {
    const QChar separator = run.registration.separator;
    const auto holds_whole = [&](const QString& path, Headerless headerless) {
        const SearchedFile file = readSearchedFile(path, separator);
        // The pointer leads into file.contents, so it must not outlive file.
        const ResultRun* found =
            file.contents ? journalRunIn(*file.contents, run.registration, headerless) : nullptr;
        return found != nullptr && questionsLacking(*found, run).isEmpty();
    };
    if (holds_whole(test_folder_file, Headerless::Match)) {
        return test_folder_file;
    }
    for (const QString& path : fallback_files) {
        if (path != test_folder_file && holds_whole(path, Headerless::Ignore)) {
            return path;
        }
    }
    return {};
}

} // namespace vedalin
