#pragma once

#include <span>

namespace vedalin {

// The settings the program reads, by index, with the name the configuration
// tool gives them and the values that make sense for them.
struct SettingInfo {
    int index;
    const char* name;
    int min;
    int max;
    const char* meaning;
};

std::span<const SettingInfo> settingsIndex();
const SettingInfo* settingByName(const char* name);
const SettingInfo* settingByIndex(int index);

} // namespace vedalin
