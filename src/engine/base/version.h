#pragma once

#include <QLatin1StringView>

namespace vedalin {

// The version of the program, written once in the build (project VERSION):
// the window caption, the credit line and the configuration file's format
// version all show it.
inline constexpr QLatin1StringView programVersion(VEDALIN_VERSION);

} // namespace vedalin
