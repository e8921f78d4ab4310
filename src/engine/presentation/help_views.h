#pragma once

#include <QString>
#include <QStringList>

namespace vedalin {

// The text of an information view: a blank, then every item followed by a
// line break.
QString informationText(const QStringList& items);

} // namespace vedalin
