#pragma once

// What the teacher's tools (vedalin-import, vedalin-pack, vedalin-results)
// share of their command line: the two streams, the exit statuses they all
// give, and the answers to a command that asks for the help or is wrong.

#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <optional>

namespace vedalin::tool {

// The statuses every tool ends with; a tool's own start at 3.
enum Exit { Done = 0, Failed = 1, WrongUse = 2 };

inline QTextStream& out() {
    static QTextStream stream(stdout);
    return stream;
}

inline QTextStream& err() {
    static QTextStream stream(stderr);
    return stream;
}

// Says on standard error what is wrong with the command and where the help is.
inline int wrongUse(const QString& tool, const QString& text) {
    err() << tool << ": " << text << "\n"
          << "Вижте " << tool << " --help\n";
    return WrongUse;
}

// Parses the arguments (the program's name first) and answers what needs no
// work: a command the parser does not take, --help (the help on standard
// output), no argument at all (the help on standard error). The status to end
// with then; nullopt when the tool goes on with its arguments.
inline std::optional<int> answerCommandLine(QCommandLineParser& parser,
                                            const QStringList& arguments, const QString& tool,
                                            const QString& help) {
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
    if (parser.positionalArguments().isEmpty()) {
        err() << help;
        return WrongUse;
    }
    return std::nullopt;
}

} // namespace vedalin::tool
