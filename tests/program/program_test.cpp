// The real executable started as a lab starts it: the command line, its exit
// statuses, the test folder, and a copy of it that carries another test. The
// window opens on the offscreen platform.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <climits>
#include <csignal>
#include <cstdio>
#include <grp.h>
#include <gtest/gtest.h>
#include <memory>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString programPath = QStringLiteral(VEDALIN_PROGRAM);
constexpr int waitMs = 15000;

// Whoever the tests run as, the program runs as an ordinary user: root may
// write into any folder.
constexpr uid_t unprivileged = 65534;

struct Ended {
    int status = -1;
    QString out;
    QString err;
};

// How the program is started: on the offscreen platform, with no display at
// all (what needs no window must not ask for one), or on the offscreen
// platform as an ordinary user.
enum class Start { Offscreen, WithoutDisplay, AsOrdinaryUser };

class Program {
public:
    explicit Program(Start how = Start::Offscreen) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (how == Start::WithoutDisplay) {
            for (const QString& name : {u"QT_QPA_PLATFORM"_s, u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s}) {
                env.remove(name);
            }
        } else {
            env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        }
        if (how == Start::AsOrdinaryUser && ::geteuid() == 0) {
            env.insert(u"HOME"_s, QDir::tempPath());
            process_.setChildProcessModifier([] {
                if (::setgroups(0, nullptr) != 0 || ::setgid(unprivileged) != 0 ||
                    ::setuid(unprivileged) != 0) {
                    ::_exit(125);
                }
            });
        }
        process_.setProcessEnvironment(env);
    }
    ~Program() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(waitMs);
        }
    }

    bool start(const QStringList& arguments, const QString& program = programPath) {
        process_.start(program, arguments);
        return process_.waitForStarted(waitMs);
    }
    // Started, but the program itself runs only at release(): a shell waits
    // for a line on standard input and then becomes the program, so that two
    // programs released one after the other start within microseconds.
    bool startHeld(const QStringList& arguments) {
        process_.start(u"/bin/sh"_s,
                       QStringList{u"-c"_s, u"read -r go && exec \"$0\" \"$@\""_s, programPath} +
                           arguments);
        return process_.waitForStarted(waitMs);
    }
    // The program has the file open (the marker, for the whole run).
    bool holdsOpen(const QString& path) const {
        const QByteArray wanted = QFile::encodeName(QFileInfo(path).canonicalFilePath());
        const QString fds = u"/proc/"_s + QString::number(process_.processId()) + u"/fd"_s;
        for (const QString& fd :
             QDir(fds).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            char target[PATH_MAX];
            const ssize_t n =
                ::readlink(QFile::encodeName(fds + u'/' + fd).constData(), target, sizeof target);
            if (!wanted.isEmpty() && n > 0 && QByteArray(target, n) == wanted) {
                return true;
            }
        }
        return false;
    }
    void release() {
        process_.write("\n");
        process_.waitForBytesWritten(waitMs);
    }
    Ended runToEnd(const QStringList& arguments) {
        EXPECT_TRUE(start(arguments));
        EXPECT_TRUE(process_.waitForFinished(waitMs));
        EXPECT_EQ(process_.exitStatus(), QProcess::NormalExit);
        return {process_.exitCode(), QString::fromUtf8(process_.readAllStandardOutput()),
                QString::fromUtf8(process_.readAllStandardError())};
    }
    // Standard error up to a line that holds the text, or all of it when the
    // program ends or takes too long.
    QString errorUntil(const QString& text) {
        QByteArray err;
        for (int waited = 0; waited < waitMs && !QString::fromUtf8(err).contains(text);) {
            if (!process_.waitForReadyRead(100)) {
                waited += 100;
                if (process_.state() == QProcess::NotRunning) {
                    break;
                }
            }
            err += process_.readAllStandardError();
        }
        return QString::fromUtf8(err);
    }
    bool running() const { return process_.state() == QProcess::Running; }
    void signal(int number) { ::kill(pid_t(process_.processId()), number); }
    // The program has set up its handler of SIGTERM: from here on the signal
    // ends it in order instead of killing it. False when it ended or took
    // too long.
    bool catchesTerm() {
        const QString proc = u"/proc/"_s + QString::number(process_.processId());
        const QString program = QFileInfo(programPath).canonicalFilePath();
        for (int waited = 0; waited < waitMs && running(); waited += 5) {
            // Not the shell of startHeld any more: the program itself.
            if (QFileInfo(proc + u"/exe"_s).canonicalFilePath() != program) {
                QThread::msleep(5);
                continue;
            }
            QFile file(proc + u"/status"_s);
            if (file.open(QIODevice::ReadOnly)) {
                for (const QByteArray& line : file.readAll().split('\n')) {
                    bool ok = false;
                    if (line.startsWith("SigCgt:") &&
                        (line.mid(7).trimmed().toULongLong(&ok, 16) >> (SIGTERM - 1) & 1) != 0 &&
                        ok) {
                        return true;
                    }
                }
            }
            QThread::msleep(5);
        }
        return false;
    }
    // The program waits in an event loop, for its student or for a box's
    // OK: its main thread sleeps in poll. Nothing of a start before the
    // marker's claim waits so, so once seen the claim is over.
    bool waitsInEventLoop() const {
        QFile file(u"/proc/"_s + QString::number(process_.processId()) + u"/syscall"_s);
        if (!file.open(QIODevice::ReadOnly)) {
            return false;
        }
        bool ok = false;
        const long number = file.readLine().split(' ').value(0).toLong(&ok);
#ifdef SYS_poll
        if (ok && number == SYS_poll) {
            return true;
        }
#endif
        return ok && number == SYS_ppoll;
    }
    // The exit status once the program has ended by itself, -1 if it was
    // killed or did not end.
    int waitForExit() {
        if (!process_.waitForFinished(waitMs) || process_.exitStatus() != QProcess::NormalExit) {
            return -1;
        }
        return process_.exitCode();
    }

private:
    QProcess process_;
};

bool waitFor(const QString& path) {
    for (int waited = 0; waited < waitMs; waited += 50) {
        if (QFileInfo::exists(path)) {
            return true;
        }
        QThread::msleep(50);
    }
    return false;
}

} // namespace

TEST(ProgramCommandLine, HelpAndVersionPrintInBulgarianAndEnd) {
    const Ended help = Program(Start::WithoutDisplay).runToEnd({u"--help"_s});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.startsWith(u"Употреба: vedalin [--folder ПАПКА]\n"_s))
        << help.out.toStdString();
    EXPECT_TRUE(help.out.contains(u"  -v, --version   Показва версията на програмата.\n"_s));
    EXPECT_EQ(help.err, QString());

    // The program says the version the package carries.
    const Ended version = Program(Start::WithoutDisplay).runToEnd({u"-v"_s});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, u"Ведалин "_s + QStringLiteral(VEDALIN_VERSION) + u"\n"_s);
    EXPECT_EQ(version.err, QString());
}

TEST(ProgramCommandLine, AFaultyCommandLineEndsWithStatusTwo) {
    const struct {
        QStringList arguments;
        QString first_line;
    } cases[] = {
        {{u"--fodler"_s, u"/tmp"_s}, u"Непозната опция: --fodler"_s},
        {{u"--folder"_s}, u"След --folder трябва да следва папка."_s},
    };
    for (const auto& c : cases) {
        const Ended ended = Program(Start::WithoutDisplay).runToEnd(c.arguments);
        EXPECT_EQ(ended.status, 2) << c.first_line.toStdString();
        EXPECT_EQ(ended.err, c.first_line + u"\nВижте vedalin --help.\n"_s);
        EXPECT_EQ(ended.out, QString());
    }
}

TEST(ProgramTestFolder, StartsInTheFolderGivenAndKeepsItsMarkerThere) {
    QTemporaryDir lab;
    const QFileInfo config(QStringLiteral(VEDALIN_SAMPLE_CONFIG));
    ASSERT_TRUE(QFile::copy(config.filePath(), lab.filePath(config.fileName())));
    const QString marker = lab.filePath(config.completeBaseName() + u".0AS"_s);

    Program program;
    ASSERT_TRUE(program.start({u"--folder"_s, lab.path()}));
    ASSERT_TRUE(waitFor(marker)) << "no run marker in " << lab.path().toStdString();
    EXPECT_EQ(QFileInfo(marker).size(), 0);
    EXPECT_TRUE(program.running());
}

TEST(ProgramTestFolder, AMissingFolderIsToldAndTheTestDoesNotStart) {
    QTemporaryDir base;
    const QString missing = base.filePath(u"lab"_s);
    Program program;
    ASSERT_TRUE(program.start({u"--folder"_s, missing}));
    const QString message = u"Папката на теста не съществува:\n"_s + missing + u"\n"_s;
    EXPECT_TRUE(program.errorUntil(message).contains(message));
    // The program waits in its message box, and no folder appeared.
    EXPECT_TRUE(program.running());
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST(ProgramTestFolder, AFolderThatCannotBeWrittenIsTold) {
    QTemporaryDir base;
    ASSERT_TRUE(QFile::setPermissions(base.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                       QFile::ExeOwner | QFile::ReadOther |
                                                       QFile::ExeOther));
    const QString lab = base.filePath(u"lab"_s);
    ASSERT_TRUE(QDir().mkdir(lab));
    const QFileInfo config(QStringLiteral(VEDALIN_SAMPLE_CONFIG));
    ASSERT_TRUE(QFile::copy(config.filePath(), QDir(lab).filePath(config.fileName())));
    ASSERT_TRUE(QFile::setPermissions(lab, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther |
                                               QFile::ExeOther));

    Program program(Start::AsOrdinaryUser);
    if (!program.start({u"--folder"_s, lab})) {
        GTEST_SKIP() << "an unprivileged user cannot start " << programPath.toStdString();
    }
    const QString message = u"В папката на теста не може да се пише:\n"_s + lab + u"\n"_s;
    const QString err = program.errorUntil(message);
    EXPECT_TRUE(err.contains(message)) << err.toStdString();
    EXPECT_TRUE(program.running());
    QFile::setPermissions(lab, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(ProgramTestFolder, AFolderThatCannotBeWrittenOffAFixedDiskGivesPractice) {
    // A folder on the RAM disk, not a fixed disk, that an ordinary user
    // cannot write: as a CD or a read-only share is.
    if (!QFileInfo(u"/dev/shm"_s).isDir()) {
        GTEST_SKIP() << "no /dev/shm on this machine";
    }
    QTemporaryDir lab(u"/dev/shm/vedalin-XXXXXX"_s);
    ASSERT_TRUE(lab.isValid());
    const QFileInfo config(QStringLiteral(VEDALIN_SAMPLE_CONFIG));
    ASSERT_TRUE(QFile::copy(config.filePath(), lab.filePath(config.fileName())));
    const auto read_only = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                           QFile::ReadOther | QFile::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(lab.path(), read_only));
    QFile::setPermissions(lab.filePath(config.fileName()),
                          QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);

    Program program(Start::AsOrdinaryUser);
    if (!program.start({u"--folder"_s, lab.path()})) {
        GTEST_SKIP() << "an unprivileged user cannot start " << programPath.toStdString();
    }
    // Not refused: the storage warning waits for its OK, the test after it.
    QThread::msleep(2000);
    EXPECT_TRUE(program.running());
    program.signal(SIGTERM);
    EXPECT_EQ(program.waitForExit(), 0);
    const QString err = program.errorUntil(u"В папката"_s);
    EXPECT_FALSE(err.contains(u"В папката на теста не може да се пише"_s)) << err.toStdString();
    // Nothing was left in the folder: no marker, no result file.
    EXPECT_EQ(QDir(lab.path()).entryList(QDir::Files), QStringList{config.fileName()});
    QFile::setPermissions(lab.path(), read_only | QFile::WriteOwner);
}

namespace {

// A lab folder holding the sample configuration; the marker's path.
struct LabFolder {
    LabFolder() {
        const QFileInfo config(QStringLiteral(VEDALIN_SAMPLE_CONFIG));
        EXPECT_TRUE(QFile::copy(config.filePath(), dir.filePath(config.fileName())));
        marker = dir.filePath(config.completeBaseName() + u".0AS"_s);
    }
    QTemporaryDir dir;
    QString marker;
};

} // namespace

TEST(ProgramSignals, ASignalEndsTheRunAsAConfirmedExit) {
    for (const int number : {SIGINT, SIGTERM, SIGHUP}) {
        LabFolder lab;
        Program program;
        ASSERT_TRUE(program.start({u"--folder"_s, lab.dir.path()}));
        ASSERT_TRUE(waitFor(lab.marker)) << number;
        program.signal(number);
        EXPECT_EQ(program.waitForExit(), 0) << "signal " << number;
        EXPECT_FALSE(QFileInfo::exists(lab.marker)) << "signal " << number;

        // Nothing refuses the next start.
        Program next;
        ASSERT_TRUE(next.start({u"--folder"_s, lab.dir.path()}));
        EXPECT_TRUE(waitFor(lab.marker)) << number;
        EXPECT_TRUE(next.running()) << number;
    }
}

TEST(ProgramSignals, AFatalMessageEndsWithAFailure) {
    // No configuration file: message 1 waits for its OK, and a signal answers
    // it; the end is still the failure it is.
    QTemporaryDir empty;
    Program program;
    ASSERT_TRUE(program.start({u"--folder"_s, empty.path()}));
    // Give the program the time to open its box.
    QThread::msleep(2000);
    ASSERT_TRUE(program.running());
    program.signal(SIGTERM);
    EXPECT_EQ(program.waitForExit(), 1);
}

namespace {

// Two programs started for one test folder.
struct TwoStarts {
    LabFolder lab;
    Program programs[2];
};

// Which of the two holds the marker open once both have ended their claims
// and wait, one in the test's window, the other in the box that refuses a
// second start: 0 or 1, 2 when both do, -1 when neither does. A start that
// only looks at the marker holds it too, for as long as the machine lets it
// run: who holds it before then tells nothing. -2 when a program does not
// come to wait in time.
int markerHolder(TwoStarts& two) {
    bool waits[] = {false, false};
    for (int waited = 0; waited < waitMs && !(waits[0] && waits[1]); waited += 10) {
        for (int p = 0; p < 2; ++p) {
            waits[p] = waits[p] || two.programs[p].waitsInEventLoop();
        }
        if (!(waits[0] && waits[1])) {
            QThread::msleep(10);
        }
    }
    if (!(waits[0] && waits[1])) {
        return -2;
    }
    const bool holds[] = {two.programs[0].holdsOpen(two.lab.marker),
                          two.programs[1].holdsOpen(two.lab.marker)};
    return holds[0] && holds[1] ? 2 : holds[0] ? 0 : holds[1] ? 1 : -1;
}

} // namespace

TEST(ProgramRunMarker, OfTwoStartsAtOnceExactlyOneRuns) {
    // A double click on a slow machine, a login script: two programs for one
    // test folder started within microseconds, in several folders at once,
    // half of them with the marker a finished run leaves.
    // The one that runs holds its marker open; the other must be refused,
    // however late it comes to the marker: a signal sent to it while the
    // first still runs answers message 10's box, and it ends with a failure.
    // Then the first leaves as "Изход" does.
    constexpr int rounds = 15;
    constexpr int folders = 4;
    int first_ran = 0;
    for (int round = 0; round < rounds; ++round) {
        std::vector<std::unique_ptr<TwoStarts>> starts;
        for (int f = 0; f < folders; ++f) {
            starts.push_back(std::make_unique<TwoStarts>());
            if (f % 2 == 1) {
                // The line a run that ended by itself leaves: the marker is
                // taken over, not made.
                QFile finished(starts.back()->lab.marker);
                ASSERT_TRUE(finished.open(QIODevice::WriteOnly));
                finished.write(" \r\n");
            }
            for (Program& program : starts.back()->programs) {
                ASSERT_TRUE(program.startHeld({u"--folder"_s, starts.back()->lab.dir.path()}));
            }
        }
        for (auto& two : starts) {
            for (Program& program : two->programs) {
                program.release();
            }
        }
        for (int f = 0; f < folders; ++f) {
            TwoStarts& two = *starts[size_t(f)];
            for (Program& program : two.programs) {
                ASSERT_TRUE(program.catchesTerm()) << round << '/' << f;
            }
            const int runs = markerHolder(two);
            ASSERT_TRUE(runs == 0 || runs == 1)
                << "round " << round << ", folder " << f << ": "
                << (runs == 2    ? "both programs run"
                    : runs == -1 ? "no program holds the marker"
                                 : "a program did not come to wait for its student or its box");
            Program& refused = two.programs[1 - runs];
            refused.signal(SIGTERM);
            EXPECT_EQ(refused.waitForExit(), 1) << round << '/' << f;
            EXPECT_TRUE(two.programs[runs].running()) << round << '/' << f;
            two.programs[runs].signal(SIGTERM);
            EXPECT_EQ(two.programs[runs].waitForExit(), 0) << round << '/' << f;
            // The one that ran removed its marker; the refused one left it.
            EXPECT_FALSE(QFileInfo::exists(two.lab.marker)) << round << '/' << f;
            first_ran += runs == 0 ? 1 : 0;
        }
    }
    // Either may win.
    std::printf("the first started ran in %d of %d pairs\n", first_ran, rounds * folders);
}

namespace {

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() &&
           file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

int runTool(const QString& tool, const QStringList& arguments) {
    QProcess process;
    process.start(tool, arguments);
    return process.waitForFinished(waitMs) && process.exitStatus() == QProcess::NormalExit
               ? process.exitCode()
               : -1;
}

// The small test of tests/fixtures/pack packed into a copy of the program,
// with its configuration in a lab folder.
struct PackedProgram {
    PackedProgram() {
        program = dir.filePath(u"proba"_s);
        lab = dir.filePath(u"lab"_s);
        EXPECT_TRUE(QDir().mkdir(lab));
        EXPECT_EQ(runTool(QStringLiteral(VEDALIN_PACK_TOOL),
                          {QStringLiteral(VEDALIN_FIXTURES "/pack/PROBA"), u"-o"_s, program,
                           u"--program-from"_s, programPath}),
                  0);
        const QString source = dir.filePath(u"PROBA.cfg.toml"_s);
        EXPECT_TRUE(
            writeFile(source, "test_code = \"ПРОБА\"\nversion = \"" VEDALIN_VERSION "\"\n"));
        EXPECT_EQ(
            runTool(QStringLiteral(VEDALIN_CFG_TOOL), {u"write"_s, u"--program"_s, program, source,
                                                       QDir(lab).filePath(u"ПРОБА.CFG"_s)}),
            0);
    }
    QString marker() const { return QDir(lab).filePath(u"ПРОБА.0AS"_s); }

    QTemporaryDir dir;
    QString program;
    QString lab;
};

} // namespace

TEST(ProgramPacked, GivesThePackedTestAndNamesItsFilesByItsCode) {
    PackedProgram packed;
    Program program;
    ASSERT_TRUE(program.start({u"--folder"_s, packed.lab}, packed.program));
    // The packed test's code names the marker, as the built-in test's does.
    ASSERT_TRUE(waitFor(packed.marker())) << "no run marker ПРОБА.0AS";
    EXPECT_EQ(QFileInfo(packed.marker()).size(), 0);
    EXPECT_TRUE(program.running());
}

TEST(ProgramPacked, ACutOrAlteredPackIsRefusedWithItsMessageAndStatusOne) {
    PackedProgram packed;
    const QByteArray whole = readFile(packed.program);
    const QByteArray original = readFile(programPath);
    QByteArray altered = whole;
    altered[original.size() + 100] = char(altered[original.size() + 100] ^ 0x20);
    const struct {
        const char* what;
        QByteArray file;
        QString reason;
    } cases[] = {
        {"cut", whole.chopped(1),
         u"Файлът на програмата е непълен или към него е добавено нещо."_s},
        {"altered", altered, u"Тестът във файла на програмата е променен."_s},
    };
    for (const auto& c : cases) {
        const QString damaged = packed.dir.filePath(QString::fromUtf8(c.what));
        ASSERT_TRUE(writeFile(damaged, c.file)) << c.what;
        Program program;
        ASSERT_TRUE(program.start({u"--folder"_s, packed.lab}, damaged)) << c.what;
        const QString message =
            u"Тестът, който тази програма носи, е повреден и не може да бъде даден.\n"_s +
            c.reason + u'\n' + damaged + u"\nПакетирайте теста отново с vedalin-pack.\n"_s;
        const QString err = program.errorUntil(message);
        EXPECT_TRUE(err.contains(message)) << c.what << ": " << err.toStdString();
        // The box waits for its OK; no test started, none of its files made.
        EXPECT_TRUE(program.running()) << c.what;
        EXPECT_FALSE(QFileInfo::exists(packed.marker())) << c.what;
        // A request to end answers the box: the program ends as refused.
        program.signal(SIGTERM);
        EXPECT_EQ(program.waitForExit(), 1) << c.what;
        EXPECT_FALSE(QFileInfo::exists(packed.marker())) << c.what;
    }
}
