#pragma once

// What the teacher's tools (vedalin-cfg, vedalin-content, vedalin-import,
// vedalin-pack, vedalin-results) share of their command line: the two
// streams, the exit statuses they all give, --help and --version, and the
// answers to a command that is wrong.

#include "base/version.h"
#include "tool_outcome.h"

#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <optional>

namespace vedalin::tool {

// The statuses every tool ends with (a tool's own start at 3), as its work
// ends (Status).
enum Exit {
    Done = int(Status::Done),
    Failed = int(Status::Failed),
    WrongUse = int(Status::WrongUse)
};

namespace detail {

struct Streams {
    QTextStream out{stdout};
    QTextStream err{stderr};
};

inline Streams& streams() {
    static Streams both;
    return both;
}

} // namespace detail

// The tool's two streams. Each flushes the other before it is written to, so
// that lines reach a terminal (or one file for both) in the order they were
// written: a summary on standard output comes after the lines on standard
// error it points to.
inline QTextStream& out() {
    detail::streams().err.flush();
    return detail::streams().out;
}

inline QTextStream& err() {
    detail::streams().out.flush();
    return detail::streams().err;
}

// Prints what the work said, in its order: what was done on standard
// output, faults and warnings on standard error. The status to end with.
inline int printOutcome(const Outcome& outcome) {
    for (const Message& m : outcome.messages) {
        (m.kind == Message::Kind::Info ? out() : err()) << m.text << "\n";
    }
    return int(outcome.status);
}

// The line --version prints.
inline QString versionText(const QString& tool) {
    return QStringLiteral("%1 (Ведалин) %2\n").arg(tool, programVersion);
}

// Says on standard error what is wrong with the command and where the help is.
inline int wrongUse(const QString& tool, const QString& text) {
    err() << tool << ": " << text << "\n"
          << "Вижте " << tool << " --help\n";
    return WrongUse;
}

// Parses the arguments (the program's name first) with the tool's own
// options and -h/--help and --version, which this adds, and answers what
// needs no work: a command the parser does not take, --help (the help on
// standard output), --version, no argument at all (the help on standard
// error). The status to end with then; nullopt when the tool goes on with
// its arguments.
inline std::optional<int> answerCommandLine(QCommandLineParser& parser,
                                            const QStringList& arguments, const QString& tool,
                                            const QString& help) {
    parser.addOption({{QStringLiteral("h"), QStringLiteral("help")}, QString()});
    parser.addOption({QStringLiteral("version"), QString()});
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        return wrongUse(tool, unknown.isEmpty()
                                  ? QStringLiteral("липсва стойност на опция")
                                  : QStringLiteral("непозната опция „%1“").arg(unknown.first()));
    }
    if (parser.isSet(QStringLiteral("help"))) {
        out() << help;
        return Done;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        out() << versionText(tool);
        return Done;
    }
    if (parser.positionalArguments().isEmpty()) {
        err() << help;
        return WrongUse;
    }
    return std::nullopt;
}

} // namespace vedalin::tool
