#pragma once

#include <QString>

namespace vedalin {

// A count with its noun as Bulgarian says it: the singular after 1, the
// count form after every other number ("1 въпрос", "0 въпроса", "2 въпроса").
inline QString counted(qsizetype count, const QString& one, const QString& many) {
    return QStringLiteral("%1 %2").arg(count).arg(count == 1 ? one : many);
}

inline QString questionsCounted(qsizetype count) {
    return counted(count, QStringLiteral("въпрос"), QStringLiteral("въпроса"));
}

inline QString answersCounted(qsizetype count) {
    return counted(count, QStringLiteral("отговор"), QStringLiteral("отговора"));
}

} // namespace vedalin
