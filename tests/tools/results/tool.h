#pragma once

#include "archive.h"
#include "synthetic_results.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace vedalin::testing {

inline QString fixturePath(const QString& path) {
    return QStringLiteral(VEDALIN_FIXTURES "/results/") + path;
}

inline QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct ToolResult {
    int code = -1;
    QString out;
    QString err;
};

// Starts vedalin-results with the arguments.
inline QProcess* startTool(const QStringList& args, QObject* parent = nullptr) {
    auto* process = new QProcess(parent);
    process->start(QStringLiteral(VEDALIN_RESULTS_TOOL), args);
    return process;
}

inline ToolResult finish(QProcess* process) {
    ToolResult result;
    EXPECT_TRUE(process->waitForFinished(120000)) << process->errorString().toStdString();
    result.code = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
    result.out = QString::fromUtf8(process->readAllStandardOutput());
    result.err = QString::fromUtf8(process->readAllStandardError());
    delete process;
    return result;
}

// Runs vedalin-results to its end.
inline ToolResult runTool(const QStringList& args) {
    return finish(startTool(args));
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
        for (const ResultAnswer& a : run.answers) {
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

} // namespace vedalin::testing
