// vedalin-lab-agent: the lab machine's service that sends what the program
// writes in the lab folder to the teacher's desk. Run with --help.
#include "lab_agent.h"
#include "lab_config.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

using namespace vedalin;

namespace {

// The configuration is missing or refused: starting again will not help
// (the unit does not restart the agent on this status).
constexpr int ConfigRefused = 2;

// Also handed to LabAgent as its log, so the agent's lines and those of main go to stderr alike.
void say(const QString& line) {
    QTextStream err(stderr);
    err << line << '\n';
    err.flush();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vedalin-lab-agent"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VEDALIN_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Следи папката на кабинета и праща на учителския компютър това, което Ведалин пише там."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption config_option(
        QStringLiteral("config"),
        QStringLiteral("файлът с настройките (по подразбиране %1)").arg(lab::agentConfigPath),
        QStringLiteral("ФАЙЛ"), lab::agentConfigPath);
    const QCommandLineOption rescan_option(
        QStringLiteral("rescan-ms"),
        QStringLiteral("през колко милисекунди папката се преглежда цяла"), QStringLiteral("MS"),
        QStringLiteral("1000"));
    const QCommandLineOption retry_option(
        QStringLiteral("retry-ms"),
        QStringLiteral("най-дългото чакане между два опита за връзка, в милисекунди"),
        QStringLiteral("MS"), QStringLiteral("8000"));
    parser.addOptions({config_option, rescan_option, retry_option});
    // Handles --help, --version and unknown options by ending the process here, so nothing below
    // runs for them.
    parser.process(app);

    const lab::AgentConfigReading reading = lab::readAgentConfig(parser.value(config_option));
    if (!reading.config) {
        say(reading.error);
        return ConfigRefused;
    }
    agent::AgentOptions options;
    bool ok = false;
    // Text that is not a number, zero or a negative value leaves the default in AgentOptions
    // standing, without a message.
    if (const int ms = parser.value(rescan_option).toInt(&ok); ok && ms > 0) {
        options.rescan = std::chrono::milliseconds(ms);
    }
    if (const int ms = parser.value(retry_option).toInt(&ok); ok && ms > 0) {
        options.longest_retry = std::chrono::milliseconds(ms);
        // Keeps the first wait from exceeding the longest: --retry-ms 500 turns the first wait of
        // 1000 into 500, while 3000 leaves it at 1000.
        options.first_retry = std::min(options.first_retry, options.longest_retry);
    }
    // Declared after app, so it is destroyed first, while the application object its timers and
    // socket rely on still exists.
    agent::LabAgent agent(*reading.config, options, say);
    QString error;
    if (!agent.start(&error)) {
        say(error);
        // Differs from ConfigRefused on purpose: a folder that cannot be opened now may be there
        // on a later start.
        return 1;
    }
    // Tells that start() succeeded, not that the desk has answered: timers and socket events are
    // only delivered once exec() runs.
    say(QStringLiteral("following %1 for machine %2, desk %3")
            .arg(reading.config->folder, reading.config->machine,
                 lab::deskAddressText(reading.config->desk)));
    return app.exec();
}
