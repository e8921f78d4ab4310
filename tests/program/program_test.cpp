// The real executable started as a lab starts it: the command line, its exit
// statuses, the test folder, and a copy of it that carries another test. The
// window opens on the offscreen platform.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <grp.h>
#include <gtest/gtest.h>
#include <unistd.h>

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
        EXPECT_TRUE(writeFile(source, "test_code = \"ПРОБА\"\nversion = \"1.27\"\n"));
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
