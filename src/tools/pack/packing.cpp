#include "packing.h"

#include "base/version.h"
#include "content/header.h"
#include "content/program_pack.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <sys/stat.h>

namespace vedalin {

namespace {

constexpr int versionWaitMs = 10000;

// The program's permissions, and at least the owner's right to run it.
mode_t packedMode(const QString& program) {
    struct stat info {};
    const QByteArray path = QFile::encodeName(program);
    const mode_t mode = ::stat(path.constData(), &info) == 0 ? info.st_mode & 0777 : 0755;
    return mode | S_IRUSR | S_IWUSR | S_IXUSR;
}

} // namespace

QString defaultProgram() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("vedalin"));
}

std::optional<ProgramToCopy> programToCopy(const QString& program, QString* error) {
    QFile file(program);
    if (!QFileInfo(program).isFile() || !file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: програмата не може да бъде прочетена").arg(program);
        return std::nullopt;
    }
    const std::optional<qint64> length = executableLength(file);
    if (!length) {
        *error = QStringLiteral("%1: това не е програма").arg(program);
        return std::nullopt;
    }
    ProgramToCopy copy;
    const PackReading pack = readPack(file, *length);
    if (pack.state == PackReading::State::Packed) {
        copy.carried_test = testCodeOf(*pack.content);
    }
    // The program must read the pack this tool writes: Ведалин of the same
    // version. It says its version without opening a window; run by its
    // whole path, so that a name without a folder is the file here, not one
    // on the PATH.
    QProcess asked;
    asked.start(QFileInfo(program).absoluteFilePath(), {QStringLiteral("--version")});
    const QString expected = QStringLiteral("Ведалин %1\n").arg(programVersion);
    const bool started = asked.waitForStarted(versionWaitMs);
    if (!started || !asked.waitForFinished(versionWaitMs) ||
        asked.exitStatus() != QProcess::NormalExit || asked.exitCode() != 0 ||
        QString::fromUtf8(asked.readAllStandardOutput()) != expected) {
        asked.kill();
        asked.waitForFinished();
        *error = started ? QStringLiteral("%1: това не е Ведалин %2 (програмата трябва да е от "
                                          "пакета на този vedalin-pack)")
                               .arg(program, programVersion)
                         : QStringLiteral("%1: програмата не може да бъде пусната, за да каже "
                                          "версията си (%2)")
                               .arg(program, asked.errorString());
        return std::nullopt;
    }
    if (!file.seek(0)) {
        *error = QStringLiteral("%1: програмата не може да бъде прочетена").arg(program);
        return std::nullopt;
    }
    copy.executable = file.read(*length);
    if (copy.executable.size() != *length) {
        *error = QStringLiteral("%1: програмата не може да бъде прочетена").arg(program);
        return std::nullopt;
    }
    return copy;
}

bool writePackedProgram(const QByteArray& executable, const QByteArray& compiled_content,
                        const QString& program, const QString& out, QString* error) {
    const QFileInfo target(out);
    if (target.isDir()) {
        *error = QStringLiteral("%1 е папка; дайте име на новата програма").arg(out);
        return false;
    }
    if (target.exists() && target.canonicalFilePath() == QFileInfo(program).canonicalFilePath()) {
        *error =
            QStringLiteral("%1 е програмата, от която се прави копието; дайте друго име").arg(out);
        return false;
    }
    QSaveFile file(out);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("%1 не може да бъде записан: %2").arg(out, file.errorString());
        return false;
    }
    file.write(executable);
    file.write(packTail(compiled_content, executable.size()));
    // The copy can be run as soon as it is there.
    if (::fchmod(file.handle(), packedMode(program)) != 0 || !file.commit()) {
        *error = QStringLiteral("%1 не може да бъде записан: %2").arg(out, file.errorString());
        file.cancelWriting();
        return false;
    }
    return true;
}

} // namespace vedalin
