/*
 * Takes stock of a lab folder and puts each entry into words for the desk. readLabFolder first
 * settles whether the folder can be listed at all, then gives each entry a kind by its name and a
 * file type by lstat, and hands regular files to the describe function of their kind. Those
 * functions fill in the item's details; the one for journals also adds to the list of broken-off
 * runs. Trouble with one entry ends up in that entry's text and does not stop the listing, while
 * trouble with the folder itself returns early with a problem and no items.
 */
#include "lab_folder.h"

#include "config/config_reader.h"
#include "config/config_records.h"
#include "hostile_file.h"
#include "lab_file.h"
#include "results/answer_journal_reader.h"
#include "results/result_file_reader.h"
#include "root_command.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTextStream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace vedalin::desk {

namespace {

// A configuration is 83 records of 48 bytes.
constexpr qint64 largestConfiguration = 64 * 1024;

bool endsWith(const QString& name, const char* suffix) {
    return name.endsWith(QLatin1String(suffix), Qt::CaseInsensitive);
}

// The kind rests on the ending alone, in either case, so "bio1.cfg" is a configuration; the
// content is looked at later. The order of the tests does not matter, since "BIO1.CFG.bak" does
// not end in ".CFG".
LabItem::Kind kindOf(const QString& name) {
    if (endsWith(name, ".CFG")) {
        return LabItem::Kind::Configuration;
    }
    if (endsWith(name, ".CFG.bak")) {
        return LabItem::Kind::Backup;
    }
    if (endsWith(name, ".CSV") || endsWith(name, ".TXT")) {
        return LabItem::Kind::ResultFile;
    }
    if (endsWith(name, ".0AS")) {
        return LabItem::Kind::RunMarker;
    }
    if (endsWith(name, ".0AJ")) {
        return LabItem::Kind::Journal;
    }
    return LabItem::Kind::Other;
}

// There is no default branch, so a compiler that checks enum switches can point out a new kind
// that has no text here.
QString kindText(LabItem::Kind kind) {
    switch (kind) {
    case LabItem::Kind::Configuration:
        return QStringLiteral("Конфигурация");
    case LabItem::Kind::Backup:
        return QStringLiteral("Предишна конфигурация");
    case LabItem::Kind::ResultFile:
        return QStringLiteral("Файл с резултати");
    case LabItem::Kind::RunMarker:
        return QStringLiteral("Маркер на работа");
    case LabItem::Kind::Journal:
        return QStringLiteral("Дневник на прекъсната работа");
    case LabItem::Kind::Other:
        break;
    }
    return QStringLiteral("Друг файл");
}

QString shownTime(const QDateTime& time) {
    return QLocale().toString(time, QStringLiteral("dd.MM.yyyy HH:mm"));
}

QString runsCounted(int runs) {
    return runs == 1 ? QStringLiteral("1 работа") : QStringLiteral("%1 работи").arg(runs);
}

// Whether a program holds the marker locked now, as a run holds it: told
// from the kernel's list of locks, so that the look takes no lock itself
// (a lock taken even for a moment could make a student's start fail).
bool heldByARun(const QString& path) {
    struct stat st {};
    // A marker that cannot be looked at counts as not held, and so does a lock list that cannot be
    // opened: false also stands for "not known".
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        return false;
    }
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return false;
    }
    // The key has the form of the sixth field of a line: major and minor device numbers in
    // hexadecimal, padded to two digits, then the inode in decimal. Major 8, minor 2 and inode 131
    // give "08:02:131".
    const QString own = QStringLiteral("%1:%2:%3")
                            .arg(major(st.st_dev), 2, 16, QChar(u'0'))
                            .arg(minor(st.st_dev), 2, 16, QChar(u'0'))
                            .arg(quint64(st.st_ino));
    // Each line: "1: FLOCK  ADVISORY  WRITE 1234 08:02:131 0 EOF".
    constexpr int deviceAndInode = 5;
    while (!locks.atEnd()) {
        const QStringList fields =
            QString::fromLatin1(locks.readLine()).split(u' ', Qt::SkipEmptyParts);
        if (fields.size() > deviceAndInode && fields[1] == u"FLOCK" &&
            fields[deviceAndInode].compare(own, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

void describeConfiguration(LabItem& item, const QString& path, const QString& built_in_code) {
    const HostileRead read = readHostileFile(path, largestConfiguration);
    if (!read.ok()) {
        item.details = QStringLiteral("не е прочетен: ") + read.refusal;
        // refused marks a file that could not be taken in at all. A damaged one below was read, so
        // it only gets a text.
        item.refused = true;
        return;
    }
    // An empty file passes this test, as 0 leaves no remainder, and gets its own text further
    // down.
    if (read.bytes.size() % configRecordSize != 0) {
        item.details = QStringLiteral("повреден: %1 байта не са цял брой записи; програмата го "
                                      "отказва")
                           .arg(read.bytes.size());
        return;
    }
    const ConfigContents c = readConfigContents(read.bytes, built_in_code);
    const QString code = c.cfg_text[config_record::testCode - config_record::textIndexBase];
    // Emptiness is asked first, because the code found in an empty file says nothing about what
    // the file is for.
    if (read.bytes.isEmpty()) {
        item.details = QStringLiteral("празен: програмата го чете с всяка настройка 0");
    } else if (code.compare(built_in_code, Qt::CaseInsensitive) == 0) {
        item.details = QStringLiteral("за вградения тест %1").arg(built_in_code);
    } else {
        item.details = QStringLiteral("за теста „%1“ (не за вградения тест %2)")
                           .arg(oneLine(code, 40), built_in_code);
    }
    // The error is added only when the code is that of the built-in test; for another test the
    // text above already says that the file is not for this one. It can follow the text for an
    // empty file too, if the code then equals the built-in one.
    if (c.config_error && code.compare(built_in_code, Qt::CaseInsensitive) == 0) {
        item.details +=
            QStringLiteral("; програмата го отказва (съобщение %1)").arg(int(*c.config_error));
    }
}

void describeResultFile(LabItem& item, const QString& path) {
    const LabFile file = readLabFile(path, LinkRule::Refuse);
    if (!file.error.isEmpty()) {
        item.details = QStringLiteral("не е прочетен: ") + file.error;
        item.refused = file.refused;
        return;
    }
    const QString name = QFileInfo(path).fileName();
    const ResultFileContents contents =
        readResultLines(file.lines, file.cut_tail, resultFileSeparator(name, file.lines), name);
    // The file was read but its content was not accepted, so the reason is shown while refused
    // stays false.
    if (!contents.refused.isEmpty()) {
        item.details = QStringLiteral("не е прочетен: ") + oneLine(contents.refused);
        return;
    }
    int unfinished = 0;
    int recovered = 0;
    QDateTime last;
    for (const ResultRun& run : contents.runs) {
        // A header without results cannot tell a run that was broken off from one still going on,
        // so the text below names both.
        unfinished += run.has_header && !run.has_results ? 1 : 0;
        recovered += run.brokenOff() ? 1 : 0;
        if (run.has_header && run.date.isValid()) {
            // A run with a readable date but no readable time counts from midnight, so that it
            // still takes part in finding the latest start.
            const QDateTime started(run.date, run.time.isValid() ? run.time : QTime(0, 0));
            // The runs need not be in order of time. An invalid QDateTime sorts before a valid
            // one, so the first valid start replaces the initial value.
            last = std::max(last, started);
        }
    }
    // The text grows by the parts that apply. Twelve runs, one of them without results, and a last
    // start on 7 March 2024 at 09:05 give "12 работи (1 без резултати: прекъсната или още тече),
    // последната започната на 07.03.2024 09:05".
    QString text = runsCounted(int(contents.runs.size()));
    QStringList parts;
    if (unfinished > 0) {
        parts << QStringLiteral("%1 без резултати: прекъсната или още тече").arg(unfinished);
    }
    if (recovered > 0) {
        parts << QStringLiteral("%1 възстановена от дневник").arg(recovered);
    }
    if (!parts.isEmpty()) {
        text += QStringLiteral(" (%1)").arg(parts.join(QStringLiteral("; ")));
    }
    if (last.isValid()) {
        text += QStringLiteral(", последната започната на %1").arg(shownTime(last));
    }
    if (!contents.problems.isEmpty()) {
        text += QStringLiteral("; %1 реда не се четат").arg(contents.problems.size());
    }
    item.details = text;
}

void describeJournal(LabItem& item, const QString& path, const QString& folder,
                     QList<BrokenOffRun>& broken_off) {
    const HostileRead read = readHostileFile(path, largestJournal);
    if (!read.ok()) {
        item.details = QStringLiteral("не е прочетен: ") + read.refusal;
        item.refused = true;
        return;
    }
    const JournalReading reading = readJournal(read.bytes);
    // Without a registration there is no student to name, so the journal is listed but not added
    // to broken_off.
    if (!reading.run) {
        item.details = QStringLiteral("без регистрация, която да се чете");
        return;
    }
    const JournalRegistration& r = reading.run->registration;
    BrokenOffRun run;
    run.journal = QFileInfo(path).fileName();
    QStringList who;
    // The name keeps its place even when blank, while a blank number or class is left out: no
    // name, number 5 and class 10а give "(без име), № 5, 10а клас". Each part has its own limit,
    // so one long field cannot push out the others.
    who << (r.student_name.trimmed().isEmpty() ? QStringLiteral("(без име)")
                                               : oneLine(r.student_name.trimmed(), 60));
    if (!r.class_number.trimmed().isEmpty()) {
        who << QStringLiteral("№ %1").arg(oneLine(r.class_number.trimmed(), 10));
    }
    if (!r.class_name.trimmed().isEmpty()) {
        who << QStringLiteral("%1 клас").arg(oneLine(r.class_name.trimmed(), 20));
    }
    run.student = who.join(QStringLiteral(", "));
    // The journal has the month first: "03-07-2024" and "09:05:00" are shown as "07.03.2024
    // 09:05". When either does not parse, the stored text is shown instead, cut to 30 characters.
    const QDateTime started(QDate::fromString(r.date, QStringLiteral("MM-dd-yyyy")),
                            QTime::fromString(r.time, QStringLiteral("HH:mm:ss")));
    run.started = started.isValid() ? shownTime(started) : oneLine(r.date + u' ' + r.time, 30);
    // The marker of the run: the journal's name with the marker's ending.
    const QString base = run.journal.left(run.journal.size() - 4);
    const QString marker = QDir(folder).filePath(base + QStringLiteral(".0AS"));
    const QFileInfo marker_info(marker);
    // A link in the marker's place does not count as a marker, and without a marker running stays
    // false.
    run.marker = marker_info.exists() && !marker_info.isSymLink();
    run.running = run.marker && heldByARun(marker);
    item.details = QStringLiteral("%1; започната на %2%3")
                       .arg(run.student, run.started,
                            run.running ? QStringLiteral("; работата тече сега") : QString());
    // Runs marked as running are added too; whoever uses the list has to tell them apart by that
    // flag.
    broken_off.append(run);
}

void describeMarker(LabItem& item, const QString& path) {
    const QFileInfo info(path);
    // Content in the marker means the run ended in order, so the locks are consulted only for an
    // empty one.
    if (info.size() > 0) {
        item.details = QStringLiteral("работа, завършена в ред");
    } else if (heldByARun(path)) {
        item.details = QStringLiteral("работа тече сега");
    } else {
        item.details = QStringLiteral("прекъсната работа: следващото начало се отказва, докато "
                                      "маркерът е тук");
    }
}

} // namespace

QString oneLine(const QString& text, int longest) {
    // Characters are replaced before the length is measured, so the limit applies to the text as
    // shown. The ellipsis takes one place: with a limit of 40, a text of 45 characters keeps its
    // first 39.
    QString line = printable(text);
    if (line.size() > longest) {
        line = line.left(longest - 1) + QChar(0x2026);
    }
    return line;
}

QString prepareLabFolderCommand() {
    // Installed as <prefix>/libexec/vedalin/ beside <prefix>/bin/.
    const QString beside = QDir(QCoreApplication::applicationDirPath())
                               .filePath(QStringLiteral("../libexec/vedalin/prepare-lab-folder"));
    // A program in /usr/local/bin gives /usr/local/libexec/vedalin/prepare-lab-folder. The fixed
    // path is returned without a check that anything is there.
    return QFileInfo::exists(beside) ? QDir::cleanPath(beside)
                                     : QStringLiteral("/usr/libexec/vedalin/prepare-lab-folder");
}

LabFolder readLabFolder(const QString& folder, const QString& built_in_code) {
    LabFolder lab;
    lab.path = QDir::cleanPath(folder);
    const QFileInfo info(lab.path);
    // The order of the checks picks the advice: a folder that does not exist has to be prepared,
    // one that cannot be read needs a change of rights, and for something that is not a folder no
    // command is offered.
    if (!info.exists()) {
        lab.problem = QStringLiteral("Папката „%1“ я няма.").arg(oneLine(lab.path));
        lab.root_command = rootCommand({prepareLabFolderCommand(), lab.path});
        return lab;
    }
    if (!info.isDir()) {
        lab.problem = QStringLiteral("„%1“ не е папка.").arg(oneLine(lab.path));
        return lab;
    }
    const QByteArray encoded = QFile::encodeName(lab.path);
    // Listing the names takes the read right, and reaching the files behind them takes the execute
    // right, so both are asked for.
    if (::access(encoded.constData(), R_OK | X_OK) != 0) {
        lab.problem = QStringLiteral("Папката „%1“ не може да бъде прочетена с вашите права.")
                          .arg(oneLine(lab.path));
        lab.root_command = rootCommand({QStringLiteral("chmod"), QStringLiteral("a+rx"), lab.path});
        return lab;
    }
    // Creating or deleting an entry takes both rights on the folder. Lacking them is no problem
    // for showing it, so the reading goes on.
    lab.writable = ::access(encoded.constData(), W_OK | X_OK) == 0;

    const QDir dir(lab.path);
    // System brings in dangling links, FIFOs and devices, and Hidden the names with a leading dot,
    // so that the listing leaves neither out.
    const QFileInfoList entries = dir.entryInfoList(
        QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        // Entries come in order of name, so the last names are the ones left out: of 2003 entries,
        // 2000 are shown and left_out is 3. A journal among those left out is not in broken_off
        // either.
        if (lab.items.size() >= largestListing) {
            ++lab.left_out;
            continue;
        }
        LabItem item;
        // The untouched name is kept beside the shown one, which may be cut or have characters
        // replaced and so may not lead back to the file.
        item.file = entry.fileName();
        item.name = oneLine(item.file, 80);
        item.kind = kindOf(item.file);
        item.what = kindText(item.kind);
        const QString path = entry.filePath();
        // What the entry itself is, a link not followed.
        struct stat st {};
        // lstat describes the link itself, where stat would describe its target and let a link
        // pass as a regular file below.
        const bool seen = ::lstat(QFile::encodeName(path).constData(), &st) == 0;
        if (!seen) {
            item.details = QStringLiteral("не може да бъде прочетен");
        } else if (S_ISLNK(st.st_mode)) {
            item.details = QStringLiteral("символна връзка към „%1“; не се следва")
                               .arg(oneLine(entry.symLinkTarget(), 80));
            item.refused = true;
        } else if (S_ISDIR(st.st_mode)) {
            // A folder named like a result file has been given that kind by its name, so the word
            // for it is replaced here.
            item.what = QStringLiteral("Папка");
            item.details = QStringLiteral("не се чете");
        } else if (!S_ISREG(st.st_mode)) {
            item.details = QStringLiteral("не е обикновен файл (устройство, FIFO или гнездо); не "
                                          "се чете");
            item.refused = true;
        } else {
            switch (item.kind) {
            case LabItem::Kind::Configuration:
                describeConfiguration(item, path, built_in_code);
                break;
            case LabItem::Kind::ResultFile:
                describeResultFile(item, path);
                break;
            case LabItem::Kind::Journal:
                describeJournal(item, path, lab.path, lab.broken_off);
                break;
            case LabItem::Kind::RunMarker:
                describeMarker(item, path);
                break;
            case LabItem::Kind::Backup:
            case LabItem::Kind::Other:
                // These two kinds are not opened; size and time come from the directory entry.
                item.details = QStringLiteral("%1, променен на %2")
                                   .arg(shownSize(entry.size()), shownTime(entry.lastModified()));
                break;
            }
        }
        lab.items.append(item);
    }
    return lab;
}

} // namespace vedalin::desk
