// vedalin-lesson-server: the lesson's server without the desk's window: it
// runs a lesson in a folder, for the lab's agents, and writes the table of
// the machines to a file as it changes; and it makes a lab's files. Run
// with --help.
#include "lab_config.h"
#include "lab_making.h"
#include "lesson_server.h"
#include "private_file.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>
#include <QTimer>
#include <csignal>

using namespace vedalin;

namespace {

// Exit codes besides 0: WrongUse for options that are absent or refused below, Failed when the
// work itself could not be done.
constexpr int Failed = 1;
constexpr int WrongUse = 2;
// The table is written at most this often.
constexpr int tableDelayMs = 20;

// Writes to stderr, so that stdout stays free for the port line and make-lab's commands. main()
// also passes this function to the LessonServer.
void say(const QString& line) {
    QTextStream err(stderr);
    err << line << '\n';
    err.flush();
}

QString clock(const QDateTime& when) {
    return when.isValid() ? when.toString(QStringLiteral("HH:mm:ss")) : QString();
}

QJsonObject row(const lesson::MachineState& m) {
    // status and activity are written as the enum's numbers, Free being 0 and NoConnection 5, so
    // reordering MachineStatus changes what a reader of the file sees. A machine whose link drops
    // in the middle of a run has status 5 and activity 2, Working. The percent and the grade
    // appear only inside the state text.
    QJsonObject o{{QStringLiteral("machine"), m.machine},
                  {QStringLiteral("name"), m.student_name},
                  {QStringLiteral("number"), m.class_number},
                  {QStringLiteral("class"), m.class_name},
                  {QStringLiteral("state"), m.statusText()},
                  {QStringLiteral("status"), int(m.status)},
                  {QStringLiteral("activity"), int(m.activity)},
                  {QStringLiteral("position"), m.position},
                  {QStringLiteral("questions"), m.questions},
                  {QStringLiteral("answered"), m.answered},
                  {QStringLiteral("last_activity"), clock(m.last_activity)},
                  {QStringLiteral("finished"), m.finished},
                  {QStringLiteral("changed"), QJsonArray::fromStringList(m.changed_files)},
                  {QStringLiteral("refused"), QJsonArray::fromStringList(m.refused_files)}};
    // The key is left out when there is no value, so that a reader can tell an unknown time from 0
    // seconds.
    if (m.seconds_used) {
        o.insert(QStringLiteral("seconds_used"), *m.seconds_used);
    }
    if (m.seconds_left) {
        o.insert(QStringLiteral("seconds_left"), *m.seconds_left);
    }
    return o;
}

// Expects the arguments with the word make-lab already taken out: the parser skips the first one
// as the program's name and would count make-lab among the machines.
int makeLab(const QStringList& args) {
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("desk"),
                      QStringLiteral("адресът на учителския компютър (host:port)"),
                      QStringLiteral("АДРЕС")});
    parser.addOption({QStringLiteral("keys"),
                      QStringLiteral("ключовете на кабинета за учителския компютър"),
                      QStringLiteral("ФАЙЛ")});
    parser.addOption({QStringLiteral("out"), QStringLiteral("папката за файловете на машините"),
                      QStringLiteral("ПАПКА")});
    parser.addPositionalArgument(QStringLiteral("МАШИНА"), QStringLiteral("имената на машините"));
    parser.process(args);
    if (!parser.isSet(QStringLiteral("desk")) || !parser.isSet(QStringLiteral("keys")) ||
        !parser.isSet(QStringLiteral("out")) || parser.positionalArguments().isEmpty()) {
        say(QStringLiteral("make-lab: нужни са --desk, --keys, --out и имената на машините"));
        return WrongUse;
    }
    const lab::MadeLab made =
        lab::makeLab(parser.positionalArguments(), parser.value(QStringLiteral("desk")),
                     parser.value(QStringLiteral("keys")), parser.value(QStringLiteral("out")));
    // On an error no command is printed, so the lines on stdout come only from a lab made without
    // one.
    if (!made.error.isEmpty()) {
        say(made.error);
        return Failed;
    }
    QTextStream out(stdout);
    for (const lab::LabMachineFile& machine : made.machines) {
        out << machine.machine << ": " << machine.command << '\n';
    }
    return 0;
}

} // namespace

// Reads the options, opens the server and then leaves everything to the event loop: the server's
// changes start a timer, and the timer writes the table. The locals that the callbacks capture by
// reference live until exec() returns.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vedalin-lesson-server"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VEDALIN_VERSION));
    QStringList args = app.arguments();
    // Decided before the main parser runs, since that one does not know --desk or --out and would
    // end the program. The word counts only as the first argument.
    if (args.size() > 1 && args[1] == QStringLiteral("make-lab")) {
        args.removeAt(1);
        return makeLab(args);
    }

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Урок на живо без прозореца на учителя: приема от машините на кабинета това, което\n"
        "Ведалин пише, пази го в ПАПКА и пише таблицата на машините.\n"
        "  vedalin-lesson-server make-lab --desk АДРЕС --keys ФАЙЛ --out ПАПКА МАШИНА...\n"
        "прави файловете на кабинета."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption keys_option(
        QStringLiteral("keys"), QStringLiteral("ключовете на кабинета (make-lab ги прави)"),
        QStringLiteral("ФАЙЛ"));
    const QCommandLineOption folder_option(
        QStringLiteral("folder"), QStringLiteral("папката на урока"), QStringLiteral("ПАПКА"));
    const QCommandLineOption port_option(
        QStringLiteral("port"),
        QStringLiteral("портът (по подразбиране %1; 0: свободен)").arg(lab::defaultDeskPort),
        QStringLiteral("ПОРТ"), QString::number(lab::defaultDeskPort));
    const QCommandLineOption listen_option(QStringLiteral("listen"),
                                           QStringLiteral("адресът, на който се слуша"),
                                           QStringLiteral("АДРЕС"));
    const QCommandLineOption beyond_option(
        QStringLiteral("beyond-local-network"),
        QStringLiteral("приема връзки и извън мрежите на този компютър"));
    const QCommandLineOption beat_option(
        QStringLiteral("heartbeat-ms"),
        QStringLiteral("през колко милисекунди машините се обаждат"), QStringLiteral("MS"),
        QStringLiteral("5000"));
    const QCommandLineOption table_option(QStringLiteral("table"),
                                          QStringLiteral("файл, в който се пише таблицата (JSON)"),
                                          QStringLiteral("ФАЙЛ"));
    parser.addOptions({keys_option, folder_option, port_option, listen_option, beyond_option,
                       beat_option, table_option});
    // process() itself ends the program on --help, --version or an unknown option, so the code
    // below sees only arguments that could be parsed.
    parser.process(app);
    if (!parser.isSet(keys_option) || !parser.isSet(folder_option)) {
        say(QStringLiteral("нужни са --keys и --folder"));
        return WrongUse;
    }
    const lab::LabKeysReading keys = lab::readLabKeys(parser.value(keys_option));
    if (!keys.lab) {
        say(keys.error);
        return Failed;
    }
    lesson::LessonSettings settings;
    bool ok = false;
    const int port = parser.value(port_option).toInt(&ok);
    // toInt gives 0 for text that is no number, which without ok would pass for port 0, any free
    // port. The range is checked before the cast, as quint16 would turn 65536 into 0 as well.
    if (!ok || port < 0 || port > 65535) {
        say(QStringLiteral("--port: не е порт"));
        return WrongUse;
    }
    settings.port = quint16(port);
    settings.beyond_local_network = parser.isSet(beyond_option);
    if (parser.isSet(listen_option)) {
        // QHostAddress takes a literal address and looks up no host names, so a name is refused
        // here. Without --listen the address that LessonSettings starts with stays.
        settings.address = QHostAddress(parser.value(listen_option));
        if (settings.address.isNull()) {
            say(QStringLiteral("--listen: не е адрес"));
            return WrongUse;
        }
    }
    // A value that is no positive number is passed over, and the heartbeat of LessonSettings
    // stays.
    if (const int ms = parser.value(beat_option).toInt(&ok); ok && ms > 0) {
        settings.heartbeat = std::chrono::milliseconds(ms);
    }
    lesson::LessonServer server(*keys.lab, parser.value(folder_option), settings, say);

    const QString table_path = parser.value(table_option);
    // Gathers changes into one write. The first change starts the timer and later ones leave it
    // running: changes at 0, 5 and 15 ms give one write at about 20 ms that holds all three.
    // Restarting it on each change would let a steady flow of them put the write off without end.
    QTimer table_timer;
    table_timer.setSingleShot(true);
    table_timer.setInterval(tableDelayMs);
    // Builds the whole table from the server's state at this moment, which is why the change
    // callback can ignore the machine it is given.
    QObject::connect(&table_timer, &QTimer::timeout, [&] {
        QJsonArray rows;
        for (const lesson::MachineState& m : server.machines()) {
            rows.append(row(m));
        }
        const lesson::Refusals& r = server.refusals();
        const QJsonObject table{{QStringLiteral("port"), server.port()},
                                {QStringLiteral("finished"), server.finished()},
                                {QStringLiteral("machines"), rows},
                                {QStringLiteral("refusals"),
                                 QJsonObject{{QStringLiteral("not_local"), r.not_local},
                                             {QStringLiteral("too_many"), r.too_many},
                                             {QStringLiteral("unknown_machine"), r.unknown_machine},
                                             {QStringLiteral("bad_signature"), r.bad_signature},
                                             {QStringLiteral("out_of_order"), r.out_of_order},
                                             {QStringLiteral("too_large"), r.too_large},
                                             {QStringLiteral("too_slow"), r.too_slow},
                                             {QStringLiteral("not_protocol"), r.not_protocol}}}};
        lab::writePrivateFile(table_path, QJsonDocument(table).toJson(QJsonDocument::Indented),
                              0600);
    });
    if (!table_path.isEmpty()) {
        // Set before open(), so that a change during the opening already asks for a write.
        server.onChange([&](const lesson::MachineState&) {
            if (!table_timer.isActive()) {
                table_timer.start();
            }
        });
    }
    QString error;
    if (!server.open(&error)) {
        say(error);
        return Failed;
    }
    // Comes after open(), so that the table holds the port really taken when --port was 0. This
    // first write happens even if no machine ever connects.
    if (!table_path.isEmpty()) {
        table_timer.start();
        // The refusals change without a machine's row changing.
        QTimer* refresh = new QTimer(&app);
        QObject::connect(refresh, &QTimer::timeout, [&] {
            if (!table_timer.isActive()) {
                table_timer.start();
            }
        });
        refresh->start(500);
    }
    // Tells whoever started the program which port was taken, which matters with --port 0.
    // Qt::endl flushes it before exec() blocks; otherwise a reader on a pipe could wait for it.
    QTextStream(stdout) << "port " << server.port() << Qt::endl;
    return app.exec();
}
