#include "presentation/help_views.h"

namespace vedalin {

QString informationText(const QStringList& items) {
    QString text = QStringLiteral(" ");
    for (const QString& item : items) {
        text += item + QStringLiteral("\r\n");
    }
    return text;
}

} // namespace vedalin
