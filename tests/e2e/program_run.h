#pragma once

#include "x_server.h"

#include <QProcess>
#include <QString>
#include <QStringList>

namespace vedalin::e2e {

// The real vedalin executable (or a packed copy of it) started on an X
// server (the xcb platform, as a lab machine starts it) in a test folder
// given with --folder. Killed if it is still running when the run goes.
// extra: variables added to the X server's environment (a session bus).
class ProgramRun {
public:
    ProgramRun(const XServer& x, const QString& folder,
               const QString& program = QStringLiteral(VEDALIN_PROGRAM),
               const QProcessEnvironment& extra = {});
    // Another of the programs (the teacher's desk) with arguments of its own.
    ProgramRun(const XServer& x, const QString& program, const QStringList& arguments,
               const QProcessEnvironment& extra = {});
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    bool started() const { return started_; }
    bool running() const { return process_.state() == QProcess::Running; }
    void signal(int number);
    // The exit status once the program has ended by itself; -1 when it was
    // killed by a signal or did not end in time.
    int waitForExit();
    // Until the program is gone after a signal it cannot catch.
    bool waitUntilKilled();

private:
    void start(const XServer& x, const QString& program, const QStringList& arguments,
               const QProcessEnvironment& extra);

    QProcess process_;
    bool started_ = false;
};

} // namespace vedalin::e2e
