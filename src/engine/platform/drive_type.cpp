#include "platform/drive_type.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>

namespace vedalin {

namespace {

// File-system magic numbers of statfs(2).
constexpr uint64_t nfsMagic = 0x6969;
constexpr uint64_t smbMagic = 0x517B;
constexpr uint64_t cifsMagic = 0xFF534D42;
constexpr uint64_t smb2Magic = 0xFE534D42;
constexpr uint64_t codaMagic = 0x73757245;
constexpr uint64_t afsMagic = 0x5346414F;
constexpr uint64_t cephMagic = 0x00C36400;
constexpr uint64_t v9fsMagic = 0x01021997;
constexpr uint64_t iso9660Magic = 0x9660;
constexpr uint64_t udfMagic = 0x15013346;
constexpr uint64_t tmpfsMagic = 0x01021994;
constexpr uint64_t ramfsMagic = 0x858458F6;

QString readSysFlag(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromLatin1(file.readAll()).trimmed();
}

} // namespace

DriveType driveTypeFromProbe(const DriveProbe& probe) {
    if (!probe.found) {
        return DriveUnknown;
    }
    switch (probe.filesystem_magic) {
    case nfsMagic:
    case smbMagic:
    case cifsMagic:
    case smb2Magic:
    case codaMagic:
    case afsMagic:
    case cephMagic:
    case v9fsMagic:
        return DriveNetwork;
    case iso9660Magic:
    case udfMagic:
        return DriveCdRom;
    case tmpfsMagic:
    case ramfsMagic:
        return DriveRamDisk;
    default:
        break;
    }
    if (probe.optical) {
        return DriveCdRom;
    }
    if (probe.block_device && probe.removable.value_or(false)) {
        return DriveRemovable;
    }
    // Disks, and file systems with no block device of their own (overlay,
    // btrfs subvolumes, device mapper without a removable parent): fixed.
    return DriveFixed;
}

DriveProbe probeFolder(const QString& folder) {
    DriveProbe probe;
    const QByteArray path = QFile::encodeName(QFileInfo(folder).absoluteFilePath());
    struct statfs fs {};
    struct stat st {};
    if (statfs(path.constData(), &fs) != 0 || stat(path.constData(), &st) != 0) {
        return probe;
    }
    probe.found = true;
    probe.filesystem_magic = uint64_t(uint32_t(fs.f_type));
    const QString device =
        QStringLiteral("/sys/dev/block/%1:%2").arg(major(st.st_dev)).arg(minor(st.st_dev));
    const QFileInfo link(device);
    if (!link.exists()) {
        return probe;
    }
    probe.block_device = true;
    // A partition has no removable flag of its own; its disk is the parent.
    QDir dir(link.canonicalFilePath());
    QString flag = readSysFlag(dir.filePath(QStringLiteral("removable")));
    if (flag.isEmpty() && dir.cdUp()) {
        flag = readSysFlag(dir.filePath(QStringLiteral("removable")));
    }
    if (!flag.isEmpty()) {
        probe.removable = flag == QStringLiteral("1");
    }
    probe.optical = dir.dirName().startsWith(QStringLiteral("sr"));
    return probe;
}

} // namespace vedalin
