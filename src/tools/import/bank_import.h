#pragma once

#include "bank.h"
#include "content_folder.h"
#include "tool_outcome.h"

#include <QString>
#include <optional>

namespace vedalin {

// A teacher's question bank (Moodle XML, GIFT, Aiken) made into a test
// folder that the content compiler and the packer read, as vedalin-import
// makes it. Runs on any thread; nothing is kept between calls.
struct ImportOptions {
    QString bank;                     // the bank file
    QString output;                   // the new test folder: it must not exist, or be empty
    std::optional<BankFormat> format; // nullopt: told from the file
    ImportChoices choices;            // options 0 or 2..6, questions 0 or 5..69
};

// How it went. Done: every question of the bank is in the test. Done with
// warnings: the folder is written, but questions are left out or the
// student would see some otherwise than the bank meant (the lines say
// which, each at its question's line of the bank). Failed: nothing is
// written. Wrong use: the choices are out of their ranges.
struct ImportedBank : tool::Outcome {
    std::optional<BankFormat> format;    // as the bank was read
    std::optional<ContentFolder> folder; // what was written
    int skipped_questions = 0;
    int warnings = 0; // the lines on what the student would see otherwise
};

// The steps progress counts: reading the file, reading the bank, planning
// the test, writing the folder.
inline constexpr int importSteps = 4;

ImportedBank importBank(const ImportOptions& options, const tool::Progress& progress = {});

} // namespace vedalin
