#pragma once

#include "content/content_store.h"

namespace vedalin::testing {

// A test of `questions` questions with `options` options each, in the
// program's list layout. Question q reads "Въпрос q", its options "Отговор q.k",
// its key is keys[q - 1] (cycling), every weight is "1".
TestContent makeContent(const QString& questions, const QString& options, int stored_questions = 10,
                        const QStringList& keys = {QStringLiteral("1")});

} // namespace vedalin::testing
