#pragma once

#include "platform/drive_type.h"

#include <QString>

namespace vedalin {

// Why the program cannot work in a test folder. The folder must exist and let
// the program create, write and delete files in it: the run marker and the
// result files live there.
enum class FolderProblem { None, Missing, Unreachable, NotAFolder, NotWritable };

FolderProblem testFolderProblem(const QString& folder);

// What of the folder's problem stops the start, with the storage check
// (the drive type) taken first: a folder the program cannot write to stops
// it only on a fixed disk. Off a fixed disk (a CD, a read-only share) the
// program keeps no files anyway: after the storage warning the test runs
// without run marker, result file and re-take check, as practice.
FolderProblem startUpProblem(FolderProblem problem, DriveType drive);

} // namespace vedalin
