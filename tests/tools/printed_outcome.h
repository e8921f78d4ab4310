#pragma once

#include "tool_outcome.h"

#include <QString>

namespace vedalin::testing {

// The lines a tool's command line prints of what its library said, on one
// stream: what was done on standard output, faults and warnings on
// standard error.
inline QString printed(const tool::Outcome& outcome, bool standard_output) {
    QString text;
    for (const tool::Message& m : outcome.messages) {
        if ((m.kind == tool::Message::Kind::Info) == standard_output) {
            text += m.text + u'\n';
        }
    }
    return text;
}

} // namespace vedalin::testing
