#pragma once

#include "config/settings.h"

#include <span>

namespace vedalin {

// The settings the program reads, with the name the readable configuration
// gives them and the values that make sense for them.
struct SettingInfo {
    Setting setting;
    const char* name;
    int min;
    int max;
    const char* meaning; // what it does, in Bulgarian (UTF-8), as the teacher reads it
};

std::span<const SettingInfo> settingsIndex();
const SettingInfo* settingByName(const char* name);
const SettingInfo* settingInfo(Setting setting);

} // namespace vedalin
