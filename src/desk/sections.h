#pragma once

#include "desk_section.h"

#include <memory>
#include <vector>

namespace vedalin::desk {

class DeskContext;

using Sections = std::vector<std::unique_ptr<DeskSection>>;

// The desk's sections in the order of their tabs, each made for the context.
Sections makeSections(DeskContext& context);

} // namespace vedalin::desk
