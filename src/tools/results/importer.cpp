/*
 * Finds result files under the named paths and stores their runs, reading each file twice. The
 * first reading in importFile learns the encoding, the tests' lengths and the class spellings; the
 * second, in storeFile, decodes the lines accordingly and hands the runs to the archive. Several
 * files share one commit: started_ says that a batch is open, batch_ holds what it would add, and
 * finish commits it or takes its counts back. finish has to run before the totals are final. A
 * stop asked for through the progress function is kept in totals_.stopped and ends the work at
 * each level.
 */
#include "importer.h"

#include "lab_file.h"
#include "results/result_file_reader.h"
#include "text_folding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vedalin {

namespace {

// A file full of unreadable lines is no result file; its first lines are
// enough to tell.
constexpr int problemsShownPerFile = 20;
// How long imported files may wait for their commit: what a kill of the
// import would lose, and how long another import of the same archive waits.
constexpr qint64 batchCommitMs = 2000;
// The runs of a file handed to the archive at a time.
constexpr int runsPerCall = 256;
// Tries of a file's import that a concurrent import made fail (a deadlock
// or a busy database): the file is imported again from its start.
constexpr int importTries = 8;

// The system's own trees: nothing of a lab is there, and reading them
// (other users' processes' folders, devices) is no business of the import.
const QStringList systemFolders{QStringLiteral("/proc"), QStringLiteral("/sys"),
                                QStringLiteral("/dev")};

bool within(const QString& path, const QString& folder) {
    // The root needs its own case, since adding a slash to it would look for "//".
    if (folder == QStringLiteral("/")) {
        return path.startsWith(u'/');
    }
    // The slash keeps whole folder names apart: "/data/labs" is not within "/data/lab".
    return path == folder || path.startsWith(folder + u'/');
}

QString resolved(const QString& path) {
    char real[PATH_MAX];
    // Follows every link on the way. An empty result means that the path does not exist or could
    // not be resolved, and outside treats that as a refusal.
    return ::realpath(QFile::encodeName(path).constData(), real) ? QFile::decodeName(real)
                                                                 : QString();
}

// The problems of one file: the first problemsShownPerFile by line, and how
// many there were in all.
class FileProblems {
public:
    // Problems may come out of line order, as storeFile reports a run's answers from the last to
    // the first. Each is put in its place by line, and one that pushes the list past its limit
    // drops the highest line.
    void add(int line, const QString& reason) {
        ++count_;
        // upper_bound puts a problem after others of the same line, so these stay in the order
        // they came.
        const auto at = std::upper_bound(shown_.begin(), shown_.end(), line,
                                         [](int l, const ReadProblem& p) { return l < p.line; });
        if (at - shown_.begin() >= problemsShownPerFile) {
            return;
        }
        shown_.insert(at, ReadProblem{line, reason});
        if (shown_.size() > problemsShownPerFile) {
            shown_.removeLast();
        }
    }
    const QList<ReadProblem>& shown() const { return shown_; }
    int count() const { return count_; }

private:
    QList<ReadProblem> shown_;
    int count_ = 0;
};

// "path:line" of a run's source, as "path, ред line".
QString shownSource(const QString& source) {
    const qsizetype colon = source.lastIndexOf(u':');
    if (colon < 0) {
        return shownPath(source);
    }
    return shownPath(source.left(colon)) + QStringLiteral(", ред ") + source.mid(colon + 1);
}

} // namespace

// What the first reading of a file found.
struct Importer::FileRead {
    QChar separator;
    bool utf8 = false;
    // Used by storeFile as the time of writing for runs that carry none.
    QDateTime modified;
    // Per test (foldedCode): how many finished runs hold each highest
    // question of their results.
    QHash<QString, QMap<int, int>> lengths;
    // Per test and class (foldedCode): the class as the runs write it.
    QHash<QPair<QString, QString>, QMap<QString, int>> spellings;
    QHash<QString, QString> test_codes; // each test as the file writes it
    QHash<QString, int> length_of;      // the tests' lengths, once worked out
    FileProblems problems;
    qint64 second_reading = 0; // where the progress stands as the second reading begins
};

Importer::Importer(Archive& archive, Sink said, ImportProgressFn progress)
    : archive_(archive), said_(std::move(said)), progress_(std::move(progress)) {}

// Sends Info messages to one output and every other kind to the other. It passes no progress
// function, so an import made this way is not stopped from outside.
Importer::Importer(Archive& archive, Output done, Output problems)
    : Importer(archive,
               [done = std::move(done), problems = std::move(problems)](const tool::Message& m) {
                   (m.kind == tool::Message::Kind::Info ? done : problems)(m.text);
               }) {}

// While importPaths looks for files, deferred_ points to the message list of the path at hand, and
// messages wait there. Otherwise they go out at once, or nowhere when no sink was given.
void Importer::say(tool::Message::Kind kind, const QString& text, const QString& file, int line) {
    tool::Message m = tool::Message::of(kind, text);
    m.in(file, line);
    if (deferred_ != nullptr) {
        *deferred_ << m;
    } else if (said_) {
        said_(m);
    }
}

bool Importer::goOn() {
    // A stop is final: once the progress function has returned false it is not asked again, and
    // each later call returns false.
    if (!totals_.stopped && progress_ && !progress_(where_)) {
        totals_.stopped = true;
    }
    return !totals_.stopped;
}

// Commits what is still open when the caller did not call finish; the result is then known only
// from the message.
Importer::~Importer() {
    finish();
}

bool Importer::finish() {
    if (!started_) {
        return true;
    }
    // Cleared before the commit, so that a failed batch is not committed a second time by the
    // destructor or a later call.
    started_ = false;
    QString error;
    // Taken aside because batch_ starts again from zero whatever the commit gives.
    const Totals lost = batch_;
    batch_ = Totals();
    if (!archive_.commitBatch(&error)) {
        say(tool::Message::Kind::Fault,
            QStringLiteral("архивът не е записан (%1): последните %2 файла не са внесени")
                .arg(error)
                .arg(lost.files));
        // The files were counted as imported when they were stored. With 10 files counted and 3 of
        // them in the failed batch, 7 remain imported and 3 move to the failed ones.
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
    say(tool::Message::Kind::Warning,
        shownPath(path) + QStringLiteral(": ") + why + QStringLiteral(", пропуснат"), path);
    // A skipped file or folder is counted apart from the failed ones.
    ++totals_.skipped_files;
}

// Returns the reason a real path may not be read, or an empty text when it may. The path has to be
// resolved already, since the comparison is by text alone.
QString Importer::outside(const QString& real_path) const {
    if (real_path.isEmpty()) {
        return QStringLiteral("не се знае къде е");
    }
    // Tested before the named roots, so a system folder stays out even when "/" or the folder
    // itself was named.
    for (const QString& system : systemFolders) {
        if (within(real_path, system)) {
            return QStringLiteral("системна папка (%1), която не се претърсва")
                .arg(systemFolders.join(QStringLiteral(", ")));
        }
    }
    const bool inside =
        root_files_.contains(real_path) ||
        std::any_of(root_folders_.cbegin(), root_folders_.cend(),
                    [&](const QString& folder) { return within(real_path, folder); });
    return inside ? QString() : QStringLiteral("извън посочените за внасяне папки и файлове");
}

// A path named to the import, with what was found in it before any file is
// imported (so that the progress knows how much there is to read).
struct Importer::Planned {
    QString path;
    bool folder = false;
    // Complete before the first file is imported; files that appear later are not picked up.
    QStringList files; // a folder's result files, in order; the path itself for a file
    QStringList journals;
    QList<tool::Message> found; // what was said while looking, said in its turn
};

// Goes through the paths in three steps: it resolves the roots, searches for files, then imports.
// The sizes are added up between the last two, so the progress has its total from the first file
// on.
void Importer::importPaths(const QStringList& paths) {
    // All roots are known before any folder is searched, so a link from the first path into the
    // third counts as inside.
    for (const QString& path : paths) {
        const QString real = resolved(path);
        struct stat st {};
        if (real.isEmpty() || ::stat(QFile::encodeName(real).constData(), &st) != 0) {
            // Passed over quietly here; the next loop tells about such a path in its turn.
            continue;
        }
        (S_ISDIR(st.st_mode) ? root_folders_ : root_files_) << real;
    }
    QList<Planned> plan;
    for (const QString& path : paths) {
        Planned& p = plan.emplace_back();
        p.path = path;
        // Points into the plan's newest element, which may move when the next one is added. That
        // is why it is set back to null at the end of each round.
        deferred_ = &p.found;
        struct stat st {};
        const QByteArray native = QFile::encodeName(path);
        // lstat looks at the path itself, which tells a missing path from a link whose target is
        // missing.
        if (::lstat(native.constData(), &st) != 0) {
            say(tool::Message::Kind::Fault,
                shownPath(path) + QStringLiteral(": няма такъв файл или папка"), path);
            ++totals_.failed_files;
        } else if (S_ISLNK(st.st_mode) && ::stat(native.constData(), &st) != 0) {
            // A link the teacher names is followed, as any link inside is.
            skipped(path, QStringLiteral("връзка към нищо"));
        } else if (!S_ISDIR(st.st_mode)) {
            // A file named directly is taken whatever its suffix; importFile judges it by its
            // content.
            p.files << path;
        } else {
            p.folder = true;
            // New for each named path, so a folder reached from two of them is searched under
            // both.
            QSet<QPair<quint64, quint64>> searched;
            findFiles(path, &searched, &p.files, &p.journals);
            p.files.sort();
            p.journals.sort();
        }
        deferred_ = nullptr;
    }
    for (const Planned& p : plan) {
        for (const QString& file : p.files) {
            struct stat st {};
            // Only regular files add to the total, by the same test as in importFile, so that the
            // parts add up to the whole.
            if (::stat(QFile::encodeName(file).constData(), &st) == 0 && S_ISREG(st.st_mode)) {
                // Each file is read twice.
                where_.total += 2 * qint64(st.st_size);
            }
            ++where_.files;
        }
    }
    for (const Planned& p : plan) {
        for (const tool::Message& m : p.found) {
            if (said_) {
                said_(m);
            }
        }
        for (const QString& file : p.files) {
            // Also asked between files, so a stop does not have to wait for the next file's lines.
            if (!goOn()) {
                return;
            }
            importFile(file, !p.folder);
            // The file itself has reported the stop; the files and journals after it are left
            // without a message.
            if (totals_.stopped) {
                return;
            }
        }
        for (const QString& journal : p.journals) {
            say(tool::Message::Kind::Warning,
                shownPath(journal) +
                    QStringLiteral(": дневник на прекъснат тест; резултатите му се "
                                   "възстановяват с „vedalin-results recover ") +
                    shownPath(QFileInfo(journal).path()) + QStringLiteral("“"),
                journal);
        }
    }
}

// Searches one folder and calls itself for those inside. It adds to the two lists without clearing
// them, and searched carries the folders already seen through the whole descent.
void Importer::findFiles(const QString& folder, QSet<QPair<quint64, quint64>>* searched,
                         QStringList* files, QStringList* journals) {
    // The folder is opened first and the checks are made on the open descriptor, so what is
    // checked is also what is listed.
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        skipped(folder, QStringLiteral("папката не може да бъде прочетена"));
        return;
    }
    // Where the folder opened really is: a folder that was put in the place
    // of another since it was listed is not searched.
    const QString real = realPathOf(fd, folder);
    if (const QString why = outside(real); !why.isEmpty()) {
        ::close(fd);
        skipped(folder, QStringLiteral("води до „%1“, %2").arg(printable(real), why));
        return;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        skipped(folder, QStringLiteral("папката не може да бъде прочетена"));
        return;
    }
    // Device and inode name a folder whatever path or link led to it.
    const QPair<quint64, quint64> identity{quint64(st.st_dev), quint64(st.st_ino)};
    if (searched->contains(identity)) {
        ::close(fd);
        skipped(folder, QStringLiteral("връзка към папка, която вече е претърсена"));
        return;
    }
    // Noted before the descent, so a link back to a folder above is recognised and the recursion
    // ends.
    searched->insert(identity);
    // From here the descriptor belongs to dir and closedir closes it; only when fdopendir fails
    // does it have to be closed by hand.
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        skipped(folder, QStringLiteral("папката не може да бъде прочетена"));
        return;
    }
    struct Entry {
        QString name;
        struct stat own; // the entry itself, a link not followed
    };
    QList<Entry> entries;
    // The listing is read to its end and closed before any subfolder is entered, so a deep tree
    // does not hold one descriptor open for each level.
    while (const dirent* e = ::readdir(dir)) {
        const QByteArray name(e->d_name);
        if (name == "." || name == "..") {
            continue;
        }
        Entry entry;
        entry.name = QFile::decodeName(name);
        // Looked up relative to the open folder and not by path, so it is the entry that was
        // listed.
        if (::fstatat(::dirfd(dir), e->d_name, &entry.own, AT_SYMLINK_NOFOLLOW) != 0) {
            continue; // gone since the listing
        }
        entries << entry;
    }
    ::closedir(dir);
    // The system lists entries in no fixed order; sorting makes the search and its messages the
    // same each time.
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    const QDir parent(folder);
    for (const Entry& entry : entries) {
        const QString path = parent.filePath(entry.name);
        // For a link this is replaced below by what the link leads to; the later tests ask about
        // the target only.
        struct stat target = entry.own;
        const bool is_link = S_ISLNK(entry.own.st_mode);
        // In capitals, so "a.csv" and "A.CSV" are treated alike.
        const QString suffix = QFileInfo(entry.name).suffix().toUpper();
        const bool result_file = suffix == QStringLiteral("CSV") || suffix == QStringLiteral("TXT");
        if (is_link) {
            if (::stat(QFile::encodeName(path).constData(), &target) != 0) {
                // A broken link is worth a message only if its name promised a result file; others
                // are passed over quietly.
                if (result_file) {
                    skipped(path, QStringLiteral("връзка към нищо"));
                }
                continue;
            }
            // A link out of what was named leads nowhere the import goes.
            const QString to = resolved(path);
            if (const QString why = outside(to); !why.isEmpty()) {
                // As above, a link to some other kind of file is left out without a word.
                if (S_ISDIR(target.st_mode) || result_file) {
                    skipped(path, QStringLiteral("връзка към „%1“, %2").arg(printable(to), why));
                }
                continue;
            }
        }
        if (S_ISDIR(target.st_mode)) {
            findFiles(path, searched, files, journals);
        } else if (!result_file && suffix == QStringLiteral("0AJ") && S_ISREG(target.st_mode)) {
            *journals << path;
        } else if (result_file && S_ISREG(target.st_mode)) {
            *files << path;
        } else if (result_file) {
            skipped(path, is_link ? QStringLiteral("връзка към нещо, което не е обикновен файл")
                                  : QStringLiteral("не е обикновен файл"));
        }
    }
}

// Adds the lengths found in the file to those in the archive and picks the commonest. lengths_
// keeps the archive's part, so each test is read from the archive once.
int Importer::testLength(const QString& test_fold, const QMap<int, int>& in_file) {
    if (!lengths_.contains(test_fold)) {
        QMap<int, int> stored;
        QString error;
        if (!archive_.finishedRunLengths(test_fold, &stored, &error)) {
            say(tool::Message::Kind::Warning,
                QStringLiteral("архивът не може да бъде прочетен: ") + error);
        }
        // Stored after a failed reading as well, so the warning comes once for a test and not once
        // for each file.
        lengths_.insert(test_fold, stored);
    }
    // A copy: the file's own runs enter lengths_ only after importFile has stored them.
    QMap<int, int> all = lengths_.value(test_fold);
    for (auto it = in_file.cbegin(); it != in_file.cend(); ++it) {
        all[it.key()] += it.value();
    }
    // The length most finished runs hold; of equally many, the longer (an
    // early copy, taken while a run's results were being written, is as
    // finished as the whole run).
    int length = 0;
    int most = 0;
    // The map goes from short to long, so >= lets the longer win a tie. With 4 runs of 18
    // questions, 4 of 20 and 1 of 25 the length is 20. Without any finished run it stays 0, which
    // storeFile takes as no limit.
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        if (it.key() > 0 && it.value() >= most) {
            length = it.key();
            most = it.value();
        }
    }
    return length;
}

// Carries one file through both readings and reports its outcome. named tells a file the user gave
// from one found in a folder, which matters when it turns out not to be a result file.
void Importer::importFile(const QString& path, bool named) {
    const QString name = shownPath(path);
    // Where the bar stands before this file and after it, whatever becomes
    // of it.
    const qint64 before = where_.done;
    struct stat st {};
    // Taken twice, once for each reading, and 0 for anything that is not a regular file.
    const qint64 size = ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode)
                            ? qint64(st.st_size)
                            : 0;
    ++where_.file_number;
    where_.file = name;
    where_.lines = 0;
    where_.storing = false;
    // Its destructor moves the progress to the file's end at every return. From 1000 with a size
    // of 300 the bar goes to 1600, even if the file is refused at once.
    struct Passed {
        ImportProgress& where;
        qint64 end;
        ~Passed() { where.done = end; }
    } passed{where_, before + 2 * size};
    LabFileLines file(path, LinkRule::Follow);
    // A refusal is a skip with a warning, any other error a failure; refused is asked first
    // because error holds the text in both cases.
    if (file.refused) {
        skipped(path, file.error);
        return;
    }
    if (!file.error.isEmpty()) {
        say(tool::Message::Kind::Fault, name + QStringLiteral(": ") + file.error, path);
        ++totals_.failed_files;
        return;
    }
    // A file put in the place of another since it was listed.
    if (const QString why = outside(file.realPath()); !why.isEmpty()) {
        skipped(path, QStringLiteral("води до „%1“, %2").arg(printable(file.realPath()), why));
        return;
    }
    FileRead read;
    read.modified = file.modified();
    read.second_reading = before + size;
    const QString suffix = QFileInfo(path).suffix().toUpper();
    // The suffix decides; for other names a tab anywhere in the file makes it tab-separated.
    read.separator = suffix == QStringLiteral("TXT")   ? u'\t'
                     : suffix == QStringLiteral("CSV") ? u','
                     : file.holds('\t')                ? u'\t'
                                                       : u',';

    // First its encoding, and how long its tests' finished runs are.
    ResultFileEncoding encoding;
    bool blank = true;
    // The encoding is known only at the end of this reading, so each line is decoded by itself.
    // The problems are dropped here, because the second reading meets the lines again and reports
    // them.
    ResultFileReader first(
        read.separator, ResultFileReader::Decoding::EachLine, path,
        {[&read](ReadRun&& r) {
             const QString test = foldedCode(r.run.test_code);
             // Only finished runs tell how long a test is; a broken off run would make it look
             // shorter.
             if (r.run.finished()) {
                 ++read.lengths[test][r.written_questions];
             }
             read.test_codes.insert(test, r.run.test_code);
             ++read.spellings[{test, foldedCode(r.run.class_name)}][r.run.class_name.trimmed()];
         },
         [](ReadProblem&&) {}});
    const bool whole = file.read({[&](QByteArrayView bytes, int number) {
                                      // Stays true only for a file with nothing but empty lines.
                                      // Such a file is not called foreign below and is imported
                                      // with no runs.
                                      blank = blank && bytes.isEmpty();
                                      encoding.line(bytes, number);
                                      first.line(bytes, number);
                                  },
                                  [&](QByteArrayView bytes, int number) {
                                      blank = blank && bytes.isEmpty();
                                      first.lastLineCut(bytes, number);
                                  },
                                  [&](int number) {
                                      blank = false;
                                      first.lineTooLong(number);
                                  },
                                  [&](qint64 bytes, int lines) {
                                      where_.done = before + bytes;
                                      where_.lines = lines;
                                      return goOn();
                                  }},
                                 longestResultLine);
    if (!whole) {
        // Asked first, since a stop also ends the reading early but is neither a skip nor a failed
        // file.
        if (file.stopped()) {
            say(tool::Message::Kind::Fault,
                name + QStringLiteral(": не е внесен в архива: внасянето е спряно"), path);
        } else if (file.refused) {
            skipped(path, file.error);
        } else {
            say(tool::Message::Kind::Fault, name + QStringLiteral(": ") + file.error, path);
            ++totals_.failed_files;
        }
        return;
    }
    first.finish();
    // The second reading uses one decoding for the whole file, and none would fit a mixed one.
    if (encoding.verdict() == ResultFileEncoding::Verdict::Mixed) {
        skipped(path, encoding.mixedReason());
        return;
    }
    read.utf8 = encoding.verdict() == ResultFileEncoding::Verdict::Utf8;
    if (first.resultLines() == 0 && !blank) {
        // A file the user named is expected to hold results, so this is a failure; in a folder
        // other text files are normal and it is only mentioned.
        if (named) {
            say(tool::Message::Kind::Fault, name + QStringLiteral(": не е файл с резултати"), path);
            ++totals_.failed_files;
        } else {
            say(tool::Message::Kind::Info,
                name + QStringLiteral(": не е файл с резултати, пропуснат"), path);
        }
        return;
    }

    // Then into the archive.
    Archive::ImportCount count;
    QList<Archive::ImportNote> notes;
    QString error;
    bool stored = false;
    // Each round imports the whole file. The loop goes on only after a failure marked for retry,
    // and gives up when try number importTries fails too.
    for (int attempt = 1; !stored; ++attempt) {
        // Starts afresh, or the problems of a repeated try would be told twice. The count and the
        // notes below are reset for the same reason.
        read.problems = FileProblems();
        // A batch is opened only if none is open; otherwise the file joins the one earlier files
        // began.
        if (!started_ && !archive_.beginBatch(&error)) {
            break;
        }
        started_ = true;
        count = Archive::ImportCount();
        notes.clear();
        bool retry = false;
        where_.lines = 0;
        where_.storing = true;
        stored = storeFile(file, path, read, &notes, &count, &error, &retry);
        if (!stored && (!retry || attempt == importTries || file.stopped())) {
            break;
        }
    }
    if (file.stopped()) {
        // Nothing of it is in the archive, and nothing of its lines is told.
        say(tool::Message::Kind::Fault,
            name + QStringLiteral(": не е внесен в архива: внасянето е спряно"), path);
        return;
    }
    // Told whether or not the file was stored, as they may help to explain a failure.
    for (const ReadProblem& problem : read.problems.shown()) {
        say(tool::Message::Kind::Warning,
            QStringLiteral("%1, ред %2: %3, пропуснат")
                .arg(name)
                .arg(problem.line)
                .arg(printable(problem.reason)),
            path, problem.line);
    }
    // With 57 problems, 20 have been listed and this line speaks of the other 37.
    if (read.problems.count() > problemsShownPerFile) {
        say(tool::Message::Kind::Warning,
            name + QStringLiteral(": и още %1 неразбираеми или пропуснати реда")
                       .arg(read.problems.count() - problemsShownPerFile),
            path);
    }
    totals_.skipped_lines += read.problems.count();
    if (!stored) {
        say(tool::Message::Kind::Fault, name + QStringLiteral(": не е внесен в архива: ") + error,
            path);
        ++totals_.failed_files;
        return;
    }
    for (const Archive::ImportNote& note : notes) {
        say(tool::Message::Kind::Warning,
            shownSource(note.source) + QStringLiteral(": ") + printable(note.text), path);
    }
    // Counted in both: totals_ for the whole import, batch_ so that finish can take the same
    // numbers back if the commit fails.
    for (Totals* t : {&totals_, &batch_}) {
        ++t->files;
        t->added += count.added;
        t->completed += count.completed;
        t->known += count.known;
    }
    say(tool::Message::Kind::Info,
        QStringLiteral("%1: %2 нови работи, %3 допълнени, %4 вече в архива%5")
            .arg(name)
            .arg(count.added)
            .arg(count.completed)
            .arg(count.known)
            .arg(read.utf8 ? QStringLiteral(" (прочетен като UTF-8)") : QString()),
        path);
    // What this import knows of the archive's tests now holds this file's
    // runs too.
    for (auto it = read.lengths.cbegin(); it != read.lengths.cend(); ++it) {
        // A test not held here needs nothing: when it is first asked for, testLength reads it from
        // the archive with these runs in it.
        if (lengths_.contains(it.key())) {
            QMap<int, int>& known = lengths_[it.key()];
            for (auto l = it->cbegin(); l != it->cend(); ++l) {
                known[l.key()] += l.value();
            }
        }
    }
    noteClassSpellings(read);
    // The age is looked at only after a file, so one long file is not split between two commits.
    if (archive_.batchAge() > batchCommitMs) {
        finish();
    }
}

// Reads the file a second time and passes its runs on between beginFile and endFile. On false,
// error holds the reason, and retry is left as the archive's calls set it for importFile's loop.
bool Importer::storeFile(LabFileLines& file, const QString& path, FileRead& read,
                         QList<Archive::ImportNote>* notes, Archive::ImportCount* count,
                         QString* error, bool* retry) {
    if (!archive_.beginFile(error, retry)) {
        return false;
    }
    QList<ResultRun> batch;
    bool failed = false;
    // After a failure no more runs are handed over, but the list is still emptied, so the rest of
    // the reading does not pile up in memory.
    const auto flush = [&] {
        if (!failed && !batch.isEmpty() && !archive_.importRuns(batch, error, retry)) {
            failed = true;
        }
        batch.clear();
    };
    // The length is settled once for a test and kept in read, so all runs of the file, and any
    // repeated try, are cut by the same number.
    const auto lengthOf = [&](const QString& test) {
        const auto it = read.length_of.constFind(test);
        if (it != read.length_of.constEnd()) {
            return *it;
        }
        const int length = testLength(test, read.lengths.value(test));
        read.length_of.insert(test, length);
        return length;
    };
    ResultFileReader second(
        read.separator,
        read.utf8 ? ResultFileReader::Decoding::Utf8 : ResultFileReader::Decoding::Windows1251,
        path,
        {[&](ReadRun&& r) {
             // Never a question beyond the test's length.
             const QString test = foldedCode(r.run.test_code);
             const int length = lengthOf(test);
             if (length > 0 && r.run.lastQuestion() > length) {
                 // From the last answer to the first, so that a removal does not shift the ones
                 // still to come and i keeps matching answer_lines. With length 20 and answers 19,
                 // 20, 21, 22, first 22 goes, then 21.
                 for (qsizetype i = r.run.answers.size() - 1; i >= 0; --i) {
                     const int q = r.run.answers[i].question;
                     if (q <= length) {
                         continue;
                     }
                     read.problems.add(r.answer_lines[i],
                                       QStringLiteral("въпрос %1 е извън теста %2, който има %3 "
                                                      "въпроса (колкото имат повечето завършени "
                                                      "работи)")
                                           .arg(q)
                                           .arg(r.run.test_code)
                                           .arg(length));
                     r.run.answers.removeAt(i);
                 }
             }
             // Made after the cut, from the run as it will be stored. A run without a header has
             // only its results to be known by.
             r.run.key = r.run.has_header ? headerKey(r.run) : resultsKey(r.run);
             // Without a header there is no date in the run, so the file's own time stands in,
             // unless the reader has found one.
             if (!r.run.has_header && r.run.has_results && !r.run.written_by.isValid()) {
                 r.run.written_by = read.modified;
             }
             batch << std::move(r.run);
             if (batch.size() >= runsPerCall) {
                 flush();
             }
         },
         [&read](ReadProblem&& problem) { read.problems.add(problem.line, problem.reason); }});
    const bool whole =
        file.read({[&](QByteArrayView bytes, int number) { second.line(bytes, number); },
                   [&](QByteArrayView bytes, int number) { second.lastLineCut(bytes, number); },
                   [&](int number) { second.lineTooLong(number); },
                   [&](qint64 bytes, int lines) {
                       // Starts from the end of the first reading, so the bar does not jump back;
                       // on a repeated try it returns to this point.
                       where_.done = read.second_reading + bytes;
                       where_.lines = lines;
                       return goOn();
                   }},
                  longestResultLine);
    if (!whole) {
        if (!failed) {
            archive_.abandonFile();
        }
        *error = file.error;
        return false;
    }
    // In this order: a run handed over by finish still lands in batch, and flush then passes on
    // the last runs, too few to have filled a call.
    second.finish();
    flush();
    return !failed && archive_.endFile(count, notes, error, retry);
}

// Warns, once for each test and class in an import, when a class is written in ways that look
// alike but differ in their letters. It runs after the file is stored and relies on that.
void Importer::noteClassSpellings(const FileRead& read) {
    const auto& in_file = read.spellings;
    for (auto it = in_file.cbegin(); it != in_file.cend(); ++it) {
        // Runs without a class have no spelling to compare.
        if (spellings_told_.contains(it.key()) || it.key().second.isEmpty()) {
            continue;
        }
        if (!spellings_.contains(it.key())) {
            // The archive holds this file's runs already.
            QMap<QString, int> stored;
            QString error;
            if (!archive_.classSpellings(it.key().first, it.key().second, &stored, &error)) {
                // Nothing is remembered, so the next file with this class asks the archive again.
                continue;
            }
            spellings_.insert(it.key(), stored);
        } else {
            // Here the counts were loaded for an earlier file, so this file's are added. On the
            // first loading they are in the archive's answer already and would be counted twice.
            QMap<QString, int>& known = spellings_[it.key()];
            for (auto s = it->cbegin(); s != it->cend(); ++s) {
                known[s.key()] += s.value();
            }
        }
        // The ways of writing it beyond capitals and blanks: Latin and
        // Cyrillic letters.
        QMap<QString, int> ways;
        for (auto s = spellings_[it.key()].cbegin(); s != spellings_[it.key()].cend(); ++s) {
            ways[s.key()] += s.value();
        }
        QMap<QString, QMap<QString, int>> by_letters;
        for (auto s = ways.cbegin(); s != ways.cend(); ++s) {
            by_letters[foldedForChoice(s.key())][s.key()] += s.value();
        }
        // Fewer than two groups means that the spellings differ only in what foldedForChoice sets
        // aside.
        if (by_letters.size() < 2) {
            continue;
        }
        // Marked only when there is something to tell, so a class written in one way so far is
        // looked at again with later files.
        spellings_told_.insert(it.key());
        QMap<QString, int> forms;
        for (const QMap<QString, int>& form : by_letters) {
            int runs = 0;
            for (const int n : form) {
                runs += n;
            }
            // Each group stands under one of its spellings with the sum of its runs: 5 runs
            // written one way and 2 another make a single form with 7.
            forms.insert(mostWritten(form), runs);
        }
        // Chosen among the groups by these sums, so small differences within a group do not split
        // its weight.
        const QString shown = mostWritten(forms);
        QStringList written;
        for (auto f = forms.cbegin(); f != forms.cend(); ++f) {
            written << QStringLiteral("„%1“ (%2 работи%3)")
                           .arg(printable(f.key()))
                           .arg(f.value())
                           .arg(hasLatinLookAlike(f.key()) ? QStringLiteral(", с латински букви")
                                                           : QString());
        }
        say(tool::Message::Kind::Warning,
            QStringLiteral("Бележка: клас %1 на тест %2 е написан по %3 начина, %4: "
                           "работите му се вземат за един клас, „%1“")
                .arg(printable(shown))
                .arg(printable(read.test_codes.value(it.key().first)))
                .arg(forms.size())
                .arg(written.join(QStringLiteral(" и "))));
    }
}

} // namespace vedalin
