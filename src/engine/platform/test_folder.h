#pragma once

#include <QString>

namespace vedalin {

// Why the program cannot work in a test folder. The folder must exist and let
// the program create, write and delete files in it: the run marker and the
// result files live there.
enum class FolderProblem { None, Missing, Unreachable, NotAFolder, NotWritable };

FolderProblem testFolderProblem(const QString& folder);

} // namespace vedalin
