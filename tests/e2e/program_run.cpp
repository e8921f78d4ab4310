#include "program_run.h"

#include <csignal>

namespace vedalin::e2e {

namespace {

constexpr int waitMs = 15000;

} // namespace

ProgramRun::ProgramRun(const XServer& x, const QString& folder, const QString& program,
                       const QProcessEnvironment& extra) {
    start(x, program, {QStringLiteral("--folder"), folder}, extra);
}

ProgramRun::ProgramRun(const XServer& x, const QString& program, const QStringList& arguments,
                       const QProcessEnvironment& extra) {
    start(x, program, arguments, extra);
}

void ProgramRun::start(const XServer& x, const QString& program, const QStringList& arguments,
                       const QProcessEnvironment& extra) {
    QProcessEnvironment env = x.environment();
    for (const QString& name : extra.keys()) {
        env.insert(name, extra.value(name));
    }
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    process_.setProcessEnvironment(env);
    endWithThisProcess(process_);
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(program, arguments);
    started_ = process_.waitForStarted(waitMs);
}

ProgramRun::~ProgramRun() {
    if (running()) {
        process_.kill();
        process_.waitForFinished(waitMs);
    }
}

void ProgramRun::signal(int number) {
    ::kill(pid_t(process_.processId()), number);
}

int ProgramRun::waitForExit() {
    if (!process_.waitForFinished(waitMs) || process_.exitStatus() != QProcess::NormalExit) {
        return -1;
    }
    return process_.exitCode();
}

bool ProgramRun::waitUntilKilled() {
    return process_.waitForFinished(waitMs) && process_.exitStatus() == QProcess::CrashExit;
}

} // namespace vedalin::e2e
