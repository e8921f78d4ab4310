#pragma once

#include "archive.h"
#include "synthetic_results.h"
#include "tool_run.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace vedalin::testing {

inline QString fixturePath(const QString& path) {
    return QStringLiteral(VEDALIN_FIXTURES "/results/") + path;
}

// vedalin-results gets longer than the other tools: an import or a report
// may read a whole lab's files.
constexpr int resultsToolMsecs = 120000;

// Starts vedalin-results with the arguments.
inline QProcess* startTool(const QStringList& args, QObject* parent = nullptr) {
    auto* process = new QProcess(parent);
    process->start(QStringLiteral(VEDALIN_RESULTS_TOOL), args);
    return process;
}

inline ToolResult finish(QProcess* process) {
    const ToolResult result = finishTool(*process, resultsToolMsecs);
    delete process;
    return result;
}

// Runs vedalin-results to its end.
inline ToolResult runTool(const QStringList& args) {
    return runTool(QStringLiteral(VEDALIN_RESULTS_TOOL), args, resultsToolMsecs);
}

// Writes the bytes to name in dir, the folders on its way made, and gives
// its path.
inline QString writeFileIn(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    EXPECT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    return path;
}

// The file's last change, as a copy that keeps the files' times keeps it.
inline void setModified(const QString& path, const QDateTime& when) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite)) << path.toStdString();
    ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime)) << path.toStdString();
}

// A copy of a fixture folder in to, its files last changed at the times
// given by their paths in it (a copy that keeps the times); the others at
// the time of the copy.
inline QString copyFixture(const QString& fixture, const QString& to,
                           const QList<std::pair<QString, QDateTime>>& times = {}) {
    const QString from = fixturePath(fixture);
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(file));
        EXPECT_TRUE(QDir().mkpath(QFileInfo(target).path()));
        EXPECT_TRUE(QFile::copy(file, target)) << target.toStdString();
    }
    for (const auto& [path, when] : times) {
        setModified(QDir(to).filePath(path), when);
    }
    return to;
}

// The split fixture as a copy that kept its times: Мария's results in her
// home folder written at 12:30 of the day her run began, the lab's file
// last changed at the end of Никола's run.
inline QString splitCopy(const QString& to) {
    return copyFixture(
        QStringLiteral("split"), to,
        {{QStringLiteral("pc07-home/ABC00.CSV"), QDateTime(QDate(2026, 3, 12), QTime(12, 30))},
         {QStringLiteral("pc07/TEST/ABC00.CSV"), QDateTime(QDate(2026, 3, 12), QTime(13, 5))}});
}

// One made-up run of 23 questions as its machine's file holds it, and a copy
// of that file taken while the results were being written: the header, the
// summary and 12 of the question lines.
struct CopiedEarly {
    QByteArray whole;
    QByteArray early;
};

inline CopiedEarly runCopiedEarly() {
    SyntheticLab lab;
    lab.machines = 1;
    lab.runs_per_machine = 1;
    lab.questions = 23;
    const QByteArray whole = lab.machineFile(1);
    qsizetype end = 0;
    for (int line = 0; line < 2 + 12; ++line) {
        end = whole.indexOf("\r\n", end) + 2;
    }
    return {whole, whole.left(end)};
}

// A selection by test, class and dates.
inline RunFilter choice(const QString& test_code, const QString& class_name, QDate from = {},
                        QDate to = {}) {
    RunFilter filter;
    filter.test_code = test_code;
    filter.class_name = class_name;
    filter.from = from;
    filter.to = to;
    return filter;
}

// Every run of an archive, or none when it cannot be read.
inline QList<ResultRun> archiveRuns(const QString& location, const RunFilter& filter = {}) {
    QString error;
    std::unique_ptr<Archive> archive = Archive::open(location, &error);
    EXPECT_TRUE(archive) << error.toStdString();
    QList<ResultRun> runs;
    if (archive) {
        EXPECT_TRUE(archive->runs(filter, &runs, &error)) << error.toStdString();
    }
    return runs;
}

inline const ResultRun* findRun(const QList<ResultRun>& runs, const QString& name) {
    for (const ResultRun& run : runs) {
        if (run.student_name == name) {
            return &run;
        }
    }
    return nullptr;
}

} // namespace vedalin::testing

namespace vedalin::testing {

// A run and its answers as text, to compare archives.
inline QStringList describeRuns(const QList<ResultRun>& runs) {
    QStringList out;
    for (const ResultRun& run : runs) {
        QString text =
            QStringList{run.key,
                        run.test_code,
                        run.class_name,
                        run.class_number,
                        run.student_name,
                        run.date.toString(Qt::ISODate),
                        run.time.toString(),
                        run.option_order,
                        QString::number(run.has_results),
                        run.percent ? QString::number(*run.percent) : QStringLiteral("-"),
                        run.grade}
                .join(u'|');
        for (const QuestionRecord& a : run.answers) {
            text += QStringLiteral(" %1:%2:%3:%4:%5:%6:%7:%8")
                        .arg(a.question)
                        .arg(a.answer)
                        .arg(a.validity)
                        .arg(a.key)
                        .arg(a.weight)
                        .arg(a.seconds)
                        .arg(a.attempts)
                        .arg(a.help_flags);
        }
        out << text;
    }
    out.sort();
    return out;
}

// The figures of import's last line: files, new, completed, known, skipped.
inline QList<int> importTotals(const QString& out) {
    static const QRegularExpression totals(QStringLiteral(
        "Общо: (\\d+) файла, (\\d+) нови работи, (\\d+) допълнени, (\\d+) вече в архива, "
        "(\\d+) пропуснати реда\\."));
    const QRegularExpressionMatch m = totals.match(out);
    EXPECT_TRUE(m.hasMatch()) << out.toStdString();
    QList<int> figures;
    for (int i = 1; i <= 5; ++i) {
        figures << m.captured(i).toInt();
    }
    return figures;
}

// Copies the lab fixture into folder/lab and adds many machines' files of
// made-up runs in folder/school, so that two imports of folder overlap.
inline void makeBusyLab(const QString& folder, int machines, int runs_per_machine) {
    const QString lab = fixturePath(QStringLiteral("lab"));
    QDirIterator it(lab, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target =
            QDir(folder).filePath(QStringLiteral("lab/") + QDir(lab).relativeFilePath(file));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(target).path()));
        ASSERT_TRUE(QFile::copy(file, target));
    }
    SyntheticLab school;
    school.machines = machines;
    school.runs_per_machine = runs_per_machine;
    ASSERT_TRUE(school.write(QDir(folder).filePath(QStringLiteral("school"))));
}

// Two imports of the same folder at the same time into one archive: every
// run is stored once, and between them they report each run new once.
inline void checkTwoImportsAtOnce(const QString& db, const QString& folder, int synthetic_runs) {
    const int lab_runs = 9; // the lab fixture's runs
    QProcess* first = startTool({QStringLiteral("import"), QStringLiteral("--db"), db, folder});
    QProcess* second = startTool({QStringLiteral("import"), QStringLiteral("--db"), db, folder});
    const ToolResult a = finish(first);
    const ToolResult b = finish(second);
    // 3: imported, with the lab's two unreadable lines left out.
    EXPECT_EQ(a.code, 3) << a.err.toStdString();
    EXPECT_EQ(b.code, 3) << b.err.toStdString();
    EXPECT_FALSE(a.err.contains(QStringLiteral("не е внесен"))) << a.err.toStdString();
    EXPECT_FALSE(b.err.contains(QStringLiteral("не е внесен"))) << b.err.toStdString();
    const QList<int> ta = importTotals(a.out);
    const QList<int> tb = importTotals(b.out);
    ASSERT_EQ(ta.size(), 5);
    ASSERT_EQ(tb.size(), 5);
    // Of the lab's runs, one comes first as a header alone and is completed
    // later, by whichever import gets there.
    EXPECT_EQ(ta[1] + tb[1], lab_runs + synthetic_runs);
    EXPECT_EQ(ta[2] + tb[2], 1);
    const QList<ResultRun> runs = archiveRuns(db);
    EXPECT_EQ(runs.size(), lab_runs + synthetic_runs);
    QSet<QString> keys;
    int answers = 0;
    for (const ResultRun& run : runs) {
        keys.insert(run.key);
        answers += int(run.answers.size());
    }
    EXPECT_EQ(keys.size(), runs.size());
    // The lab's readable question lines, and 20 a made-up run.
    EXPECT_EQ(answers, 4 + 4 + 4 + 3 + 4 + 3 + 2 + 4 + 20 * synthetic_runs);
}

// An archive as the first version of the tool left it (no archive_info, no
// keys or folded texts, the blank of a number chosen from its list kept),
// made through connect(name) on an empty database: Ана's run of pc01 and
// Борис's header alone, as the early copy of pc01 left them. Opened again,
// the archive is brought up to date: its runs are read, selected and
// recognised by an import like any others.
inline void checkFirstVersionArchive(const QString& location,
                                     const std::function<QSqlDatabase(const QString&)>& connect) {
    {
        QSqlDatabase sql = connect(QStringLiteral("first-version"));
        ASSERT_TRUE(sql.open());
        QSqlQuery query(sql);
        for (const char* statement :
             {"CREATE TABLE runs (run_key TEXT PRIMARY KEY, test_code TEXT NOT NULL,"
              " class_name TEXT NOT NULL, class_number TEXT NOT NULL,"
              " student_name TEXT NOT NULL, has_header INTEGER NOT NULL, run_date TEXT,"
              " run_time TEXT, option_order TEXT, has_results INTEGER NOT NULL,"
              " percent INTEGER, grade TEXT, source TEXT NOT NULL, imported_at TEXT NOT NULL)",
              "CREATE TABLE answers (run_key TEXT NOT NULL REFERENCES runs(run_key),"
              " question INTEGER NOT NULL, answer INTEGER NOT NULL, validity INTEGER NOT NULL,"
              " answer_key DOUBLE PRECISION NOT NULL, weight DOUBLE PRECISION NOT NULL,"
              " seconds INTEGER NOT NULL, attempts INTEGER NOT NULL,"
              " help_flags TEXT NOT NULL, PRIMARY KEY (run_key, question))",
              "CREATE INDEX runs_by_test ON runs (test_code, class_name, run_date)"}) {
            ASSERT_TRUE(query.exec(QString::fromLatin1(statement)))
                << query.lastError().text().toStdString();
        }
        ASSERT_TRUE(query.prepare(QStringLiteral(
            "INSERT INTO runs VALUES (?, 'ABC', '10а', ?, ?, 1, '2026-03-10', ?, ?, ?, ?, ?,"
            " 'pc01/ABC00.CSV:2', '2026-03-12T08:00:00')")));
        struct OldRun {
            const char* key;
            const char* number;
            const char* name;
            const char* time;
            const char* order;
            int has_results;
        };
        for (const OldRun& r : {OldRun{"1f0a", " 1", "Ана Петрова", "09:05:12", "123", 1},
                                OldRun{"2b1c", " 2", "Борис Иванов", "09:41:03", "312", 0}}) {
            query.bindValue(0, QString::fromLatin1(r.key));
            query.bindValue(1, QString::fromUtf8(r.number));
            query.bindValue(2, QString::fromUtf8(r.name));
            query.bindValue(3, QString::fromLatin1(r.time));
            query.bindValue(4, QString::fromLatin1(r.order));
            query.bindValue(5, r.has_results);
            query.bindValue(6, r.has_results ? QVariant(75) : QVariant(QMetaType::fromType<int>()));
            query.bindValue(7, r.has_results ? QVariant(QStringLiteral("Много добър (5.00)"))
                                             : QVariant(QMetaType::fromType<QString>()));
            ASSERT_TRUE(query.exec()) << query.lastError().text().toStdString();
        }
        ASSERT_TRUE(query.prepare(
            QStringLiteral("INSERT INTO answers VALUES ('1f0a', ?, ?, ?, ?, 1, ?, 1, ?)")));
        for (const QuestionRecord& a :
             {QuestionRecord{1, 1, 1, 1, 1, 20, 1, QStringLiteral("10001")},
              QuestionRecord{2, 1, -1, 2, 1, 35, 1, QStringLiteral("10001")},
              QuestionRecord{3, 3, 1, 3, 1, 40, 1, QStringLiteral("10002")},
              QuestionRecord{4, 1, 1, 1, 1, 25, 1, QStringLiteral("10001")}}) {
            query.bindValue(0, a.question);
            query.bindValue(1, a.answer);
            query.bindValue(2, a.validity);
            query.bindValue(3, a.key);
            query.bindValue(4, a.seconds);
            query.bindValue(5, a.help_flags);
            ASSERT_TRUE(query.exec()) << query.lastError().text().toStdString();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("first-version"));

    // Read by a command that never makes an archive, and chosen by the class
    // in capitals; the number without its blank.
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("runs.csv"));
    const ToolResult exported =
        runTool({QStringLiteral("export"), QStringLiteral("--db"), location,
                 QStringLiteral("--class"), QStringLiteral("10А"), QStringLiteral("--csv"), csv});
    EXPECT_EQ(exported.code, 0) << exported.err.toStdString();
    const QString table = QString::fromUtf8(readFile(csv));
    EXPECT_TRUE(table.contains(QStringLiteral("\r\nABC,10а,1,Ана Петрова,2026-03-10,09:05:12,")))
        << table.toStdString();
    EXPECT_TRUE(table.contains(QStringLiteral("\r\nABC,10а,2,Борис Иванов,2026-03-10,")));

    // Ана's run is known, Борис's header gets its results.
    const ToolResult imported = runTool({QStringLiteral("import"), QStringLiteral("--db"), location,
                                         fixturePath(QStringLiteral("lab/pc01/TEST/ABC00.CSV"))});
    EXPECT_EQ(imported.code, 0) << imported.err.toStdString();
    EXPECT_EQ(importTotals(imported.out), (QList<int>{1, 0, 1, 1, 0}));
    const QList<ResultRun> runs = archiveRuns(location);
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(findRun(runs, QStringLiteral("Борис Иванов"))->answers.size(), 4);
    EXPECT_EQ(findRun(runs, QStringLiteral("Ана Петрова"))->key, QStringLiteral("1f0a"));
    {
        QSqlDatabase sql = connect(QStringLiteral("first-version"));
        ASSERT_TRUE(sql.open());
        QSqlQuery query(sql);
        ASSERT_TRUE(
            query.exec(QStringLiteral("SELECT value FROM archive_info WHERE name = 'version'")));
        ASSERT_TRUE(query.next());
        EXPECT_EQ(query.value(0).toString(), QStringLiteral("3"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("first-version"));
}

} // namespace vedalin::testing
