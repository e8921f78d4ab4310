#pragma once

#include "screenshot.h"

#include <QList>
#include <QRect>
#include <QStringList>

namespace vedalin::e2e {

// The words the text reader (tesseract, Bulgarian) finds in an area of the
// screen, one list per reading. The area is read at a few brightness
// thresholds, since button faces and their icons confuse any single one.
QList<QStringList> readWords(const Screenshot& shot, QRect area);

// True when one reading holds every one of the words, exactly.
bool oneReadingHolds(const QList<QStringList>& readings, const QStringList& words);

} // namespace vedalin::e2e
