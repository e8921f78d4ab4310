#pragma once

#include "content/content_store.h"

#include <optional>

namespace vedalin {

// The test content embedded in this build (resource :/vedalin/content.bin);
// nullopt when the build carries none or it is damaged.
std::optional<TestContent> builtInContent();

} // namespace vedalin
