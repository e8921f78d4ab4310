#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace vedalin {

// Drive types as the program knows them.
enum DriveType : uint8_t {
    DriveUnknown = 0,
    DriveRemovable = 1,
    DriveFixed = 2,
    DriveNetwork = 3,
    DriveCdRom = 4,
    DriveRamDisk = 5,
};

// What the operating system tells about the storage a folder lives on.
struct DriveProbe {
    bool found = false;            // the folder exists and statfs answered
    uint64_t filesystem_magic = 0; // statfs f_type
    bool block_device = false;     // the file system sits on a block device in /sys
    std::optional<bool> removable; // /sys/.../removable of that device (or its disk)
    bool optical = false;          // the device is a CD/DVD drive (sr*)
};

DriveType driveTypeFromProbe(const DriveProbe& probe);

// Asks the kernel about the folder: statfs for the file-system type, the
// device of the folder in /sys/dev/block for the removable flag.
DriveProbe probeFolder(const QString& folder);

inline DriveType driveTypeOf(const QString& folder) {
    return driveTypeFromProbe(probeFolder(folder));
}

} // namespace vedalin
