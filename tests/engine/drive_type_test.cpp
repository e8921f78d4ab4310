#include "platform/drive_type.h"
#include "platform/test_folder.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace vedalin;

TEST(DriveType, FromProbe) {
    const struct {
        DriveProbe probe;
        DriveType type;
    } cases[] = {
        {{false, 0, false, std::nullopt, false}, DriveUnknown},
        {{true, 0xEF53, true, false, false}, DriveFixed},               // ext4 on a disk
        {{true, 0xEF53, true, true, false}, DriveRemovable},            // ext4 on a USB stick
        {{true, 0x4D44, true, true, false}, DriveRemovable},            // FAT on a card
        {{true, 0x6969, false, std::nullopt, false}, DriveNetwork},     // NFS
        {{true, 0xFF534D42, false, std::nullopt, false}, DriveNetwork}, // CIFS
        {{true, 0x9660, true, true, true}, DriveCdRom},                 // ISO 9660
        {{true, 0x15013346, true, true, true}, DriveCdRom},             // UDF
        {{true, 0xEF53, true, true, true}, DriveCdRom},                 // any file system on sr0
        {{true, 0x01021994, false, std::nullopt, false}, DriveRamDisk}, // tmpfs
        {{true, 0x858458F6, false, std::nullopt, false}, DriveRamDisk}, // ramfs
        {{true, 0x794C7630, false, std::nullopt, false}, DriveFixed},   // overlay
        {{true, 0x9123683E, true, std::nullopt, false}, DriveFixed},    // btrfs, no flag
    };
    for (const auto& c : cases) {
        EXPECT_EQ(driveTypeFromProbe(c.probe), c.type) << std::hex << c.probe.filesystem_magic;
    }
}

TEST(DriveType, RealFoldersOfThisMachine) {
    EXPECT_EQ(driveTypeOf(QStringLiteral("/nonexistent/folder")), DriveUnknown);
    const DriveProbe here = probeFolder(QDir::currentPath());
    EXPECT_TRUE(here.found);
    EXPECT_EQ(driveTypeOf(QDir::currentPath()), driveTypeFromProbe(here));
    if (QFileInfo(QStringLiteral("/dev/shm")).isDir() &&
        probeFolder(QStringLiteral("/dev/shm")).filesystem_magic == 0x01021994) {
        EXPECT_EQ(driveTypeOf(QStringLiteral("/dev/shm")), DriveRamDisk);
    }
}

TEST(TestFolder, AFolderThatCannotBeWrittenStopsTheStartOnlyOnAFixedDisk) {
    using enum FolderProblem;
    const struct {
        FolderProblem problem;
        DriveType drive;
        FolderProblem stops;
    } cases[] = {
        {NotWritable, DriveFixed, NotWritable},
        // A CD, a read-only share, a write-protected stick: practice.
        {NotWritable, DriveCdRom, None},
        {NotWritable, DriveNetwork, None},
        {NotWritable, DriveRemovable, None},
        {NotWritable, DriveRamDisk, None},
        // What is not there stops it on every drive.
        {Missing, DriveUnknown, Missing},
        {NotAFolder, DriveCdRom, NotAFolder},
        {Unreachable, DriveNetwork, Unreachable},
        {None, DriveCdRom, None},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(startUpProblem(c.problem, c.drive), c.stops)
            << int(c.problem) << " on " << int(c.drive);
    }
}
