#pragma once

#include <QString>
#include <QStringList>

namespace vedalin::qt {

// Exit statuses of a program start that does not get as far as the test.
inline constexpr int exitBadFolder = 1;      // the test folder is missing or cannot be written
inline constexpr int exitBadCommandLine = 2; // an unknown option, a missing or repeated value

// What the command line asks for: `vedalin [--folder DIR]`, `vedalin --help`
// or `vedalin --version`.
struct CommandLine {
    enum class Request { Run, Help, Version, Invalid };

    Request request = Request::Run;
    // The test folder given with --folder, made absolute; empty when none is
    // given, and the program then works in the folder of its executable.
    QString folder;
    // For Invalid: what is wrong, in Bulgarian.
    QString error;
};

// The arguments of main(), the program's name first. Qt's own options
// (-platform, -style, ...) are not accepted: their environment variables
// (QT_QPA_PLATFORM, ...) do the same.
CommandLine parseCommandLine(const QStringList& arguments);
QStringList commandLineArguments(int argc, char** argv);

QString helpText();
QString versionText();

// Answers a request other than Run without opening a window: the help or the
// version on standard output (status 0), a fault on standard error
// (exitBadCommandLine).
int answerCommandLine(const CommandLine& command);

} // namespace vedalin::qt
