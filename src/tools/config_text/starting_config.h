#pragma once

#include "config/config_writer.h"

#include <QString>

namespace vedalin {

// The configuration a teacher starts from, as the samples of the built-in
// tests: every question of the test mandatory, answers shuffled, going back,
// evaluation, explanations, help and the hint on, two minutes a question,
// the comma-separated result file, the grade scale of Bulgarian schools.
ConfigSource startingConfig(const QString& test_code, int question_count);

} // namespace vedalin
