#pragma once

#include <QString>

namespace vedalin::qt {

// Why the program cannot work in a test folder, in Bulgarian; empty when it
// can. The folder must exist and, on a fixed disk, let the program create,
// write and delete files in it: the run marker and the result files live
// there. Off a fixed disk the test runs as practice, keeping no files.
QString testFolderProblem(const QString& folder);

// Checks the test folder before the window opens. When the program cannot
// work there it says why, on standard error and in a message box, and
// returns false.
bool acceptTestFolder(const QString& folder);

} // namespace vedalin::qt
