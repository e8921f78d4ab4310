#pragma once

#include "tool_outcome.h"

#include <QString>

namespace vedalin::desk {

// The desk's one door to the results tool's recovery of broken-off runs:
// what vedalin-results recover FOLDER does, called as a function. Its lines
// are Info for what was done, Warning for what could not be; Failed when a
// journal was left as it was.
tool::Outcome recoverBrokenOffRuns(const QString& folder);

} // namespace vedalin::desk
