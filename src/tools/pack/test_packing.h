#pragma once

#include "content/content_store.h"
#include "content_checks.h"
#include "question_box.h"
#include "tool_outcome.h"

#include <QString>
#include <functional>
#include <optional>

namespace vedalin {

// A test folder checked as the content compiler checks it and more, and,
// unless only checked, a copy of the program written that gives that test
// instead of the built-in one, as vedalin-pack does both.

// How the boxes of the lab screen show the texts of a test of that many
// options.
using LabMeasure = std::function<LabBoxesFit(int option_count)>;

struct PackOptions {
    QString folder; // a test folder, or its content TOML
    QString output; // the new program, replaced whole; unused when only checking
    // The program copied; nullopt: vedalin beside the running program.
    std::optional<QString> program_from;
    bool check_only = false;
    // The window's own widgets by default, which want the thread of a
    // prepared QApplication; a caller on another thread measures there
    // through its own.
    LabMeasure measure = measureWithWidgets;
};

// How it went. Done, or done with warnings: checked (and packed) though the
// teacher should look at what the lines say. Failed: the test has faults or
// the program could not be written; nothing is written.
struct PackedTest : tool::Outcome {
    std::optional<TestContent> content; // the test as checked, when it compiles
    int faults = 0;
    int warnings = 0;
};

// The steps progress counts: reading the test, checking it, reading the
// program, writing the copy.
inline constexpr int packSteps = 4;

PackedTest packTest(const PackOptions& options, const tool::Progress& progress = {});

} // namespace vedalin
