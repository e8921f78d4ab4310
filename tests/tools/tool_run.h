#pragma once

// What the tools' tests share: a tool run to its end as a teacher runs it,
// and the files it reads and writes.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace vedalin::testing {

struct ToolResult {
    int code = -1; // -1: the tool crashed
    QString out;
    QString err;
};

// Waits for a started tool to end, up to msecs, and takes what it said.
inline ToolResult finishTool(QProcess& process, int msecs) {
    EXPECT_TRUE(process.waitForFinished(msecs))
        << process.program().toStdString() << ": " << process.errorString().toStdString();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

inline ToolResult runTool(const QString& program, const QStringList& args, int msecs = 30000) {
    QProcess process;
    process.start(program, args);
    return finishTool(process, msecs);
}

// The tool run in that folder, as a teacher runs it there.
inline ToolResult runToolIn(const QString& folder, const QString& program,
                            const QStringList& args) {
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(program, args);
    return finishTool(process, 30000);
}

// What the tool writes to both streams, as one terminal shows it.
inline QString toolTerminal(const QString& program, const QStringList& args) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    return finishTool(process, 30000).out;
}

inline QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

// What a folder holds, hidden files too: what a failed run must leave as
// it was.
inline QStringList entries(const QString& path) {
    return QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

} // namespace vedalin::testing
