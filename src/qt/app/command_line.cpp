/*
 * Turns the program's arguments into one CommandLine request and answers the requests that need no
 * test. The arguments are first decoded to QStrings, then parseCommandLine() sorts them into help,
 * version, a fault with its Bulgarian message, or a run with an optional folder. It prints nothing
 * and does not exit; answerCommandLine() does the printing and gives the exit code.
 */
#include "app/command_line.h"

#include "base/version.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace vedalin::qt {

namespace {

const QString folderOption = QStringLiteral("folder");

CommandLine invalid(const QString& error) {
    CommandLine command;
    command.request = CommandLine::Request::Invalid;
    command.error = error;
    return command;
}

// The first argument that names an unknown option, as it was typed.
QString firstUnknown(const QStringList& arguments, const QStringList& unknown) {
    // Skips the program's name and compares each argument without its value and dashes:
    // "--foldr=/x" is cut to "--foldr", looked up as "foldr" and returned with its dashes. After a
    // bare "--" no argument is an option.
    for (const QString& argument : arguments.mid(1)) {
        if (argument == QStringLiteral("--")) {
            break;
        }
        const QString typed = argument.section(u'=', 0, 0);
        if (typed.startsWith(u'-') && unknown.contains(QString(typed).remove(
                                          0, typed.startsWith(QStringLiteral("--")) ? 2 : 1))) {
            return typed;
        }
    }
    // unknown must not be empty, as first() needs an element; the caller checks that.
    return unknown.first();
}

void print(FILE* stream, const QString& text) {
    std::fputs(text.toUtf8().constData(), stream);
    std::fflush(stream);
}

} // namespace

CommandLine parseCommandLine(const QStringList& arguments) {
    // The help text is written out below, in Bulgarian, so the options need
    // no descriptions of their own.
    QCommandLineParser parser;
    // -name is --name, as Qt's own programs take it, so a fault names the
    // option as it was typed.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption folder(folderOption, QString(), QStringLiteral("ПАПКА"));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOptions({folder, help, version});

    // parse() reports a fault by returning false, where process() would print its own message and
    // end the program.
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            return invalid(QStringLiteral("Непозната опция: ") + firstUnknown(arguments, unknown));
        }
        return invalid(QStringLiteral("След --folder трябва да следва папка."));
    }
    // Help goes before version, and both before the checks below, so "--help extra" still shows
    // the help. An unknown option has already been refused above.
    if (parser.isSet(help)) {
        return {CommandLine::Request::Help, {}, {}};
    }
    if (parser.isSet(version)) {
        return {CommandLine::Request::Version, {}, {}};
    }
    if (!parser.positionalArguments().isEmpty()) {
        return invalid(QStringLiteral("Излишен аргумент: %1").arg(parser.positionalArguments()[0]));
    }
    CommandLine command;
    if (parser.isSet(folder)) {
        const QStringList values = parser.values(folder);
        if (values.size() > 1) {
            return invalid(QStringLiteral("Опцията --folder е дадена повече от веднъж."));
        }
        if (values[0].isEmpty()) {
            return invalid(QStringLiteral("След --folder трябва да следва папка."));
        }
        // Made absolute against the working directory of this moment, so a later change of it does
        // not matter: "a/../b" in /home becomes /home/b. The folder is not checked for existence
        // here.
        command.folder = QDir::cleanPath(QFileInfo(values[0]).absoluteFilePath());
    }
    return command;
}

QStringList commandLineArguments(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    return arguments;
}

QString helpText() {
    return QStringLiteral(
        "Употреба: vedalin [--folder ПАПКА]\n"
        "\n"
        "Ведалин дава един тест с избираем отговор на един ученик при всяко пускане.\n"
        "\n"
        "Опции:\n"
        "  --folder ПАПКА  Папката на теста: в нея са файлът с настройките\n"
        "                  (<код на теста>.CFG), файловете с резултатите и файлът,\n"
        "                  който отбелязва започнат тест. Без тази опция това е\n"
        "                  папката на програмата.\n"
        "  -h, --help      Показва тази помощ.\n"
        "  -v, --version   Показва версията на програмата.\n");
}

QString versionText() {
    return QStringLiteral("Ведалин %1\n").arg(programVersion);
}

// A run gives 0 and prints nothing, the same code as help and version, so the caller has to look
// at the request to know whether to go on. Only a fault goes to stderr, with exitBadCommandLine.
int answerCommandLine(const CommandLine& command) {
    switch (command.request) {
    case CommandLine::Request::Help:
        print(stdout, helpText());
        return 0;
    case CommandLine::Request::Version:
        print(stdout, versionText());
        return 0;
    case CommandLine::Request::Invalid:
        print(stderr, command.error + QStringLiteral("\nВижте vedalin --help.\n"));
        return exitBadCommandLine;
    case CommandLine::Request::Run:
        break;
    }
    return 0;
}

} // namespace vedalin::qt
