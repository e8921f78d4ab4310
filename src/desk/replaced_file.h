#pragma once

#include "platform/replaced_file.h"

#include <QString>

namespace vedalin::desk {

// The step of a replacement of path (backup: the old file's second name)
// that failed, in the teacher's words.
QString replaceStepText(ReplaceStep step, const QString& path, const QString& backup = QString());

} // namespace vedalin::desk
