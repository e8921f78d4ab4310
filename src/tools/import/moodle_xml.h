#pragma once

#include "bank.h"

#include <QByteArray>

namespace vedalin {

// A Moodle XML question bank (<quiz> of <question type="...">): the
// multiple-choice questions with one right answer and the true-false ones,
// with their feedback, hints and embedded pictures; every other kind is kept
// as a question the program cannot give, with the reason. The first
// category names the bank.
Bank readMoodleXml(const QByteArray& bytes);

} // namespace vedalin
