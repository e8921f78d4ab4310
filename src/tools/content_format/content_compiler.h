#pragma once

#include "content/content_store.h"
#include "tool_outcome.h"

#include <QString>
#include <optional>

namespace vedalin {

// The content compiler: a test's readable source checked and, when there is
// an output, written in the compiled form the program embeds (the build
// does this for the built-in test; a fault fails the build).
struct CompileOptions {
    QString source; // the content TOML
    QString output; // the compiled file, replaced whole; empty: only checked
};

struct CompiledContent : tool::Outcome {
    std::optional<TestContent> content; // when the source has no fault
};

CompiledContent compileContent(const CompileOptions& options);

} // namespace vedalin
