#include "ui/help_views.h"

#include "app/test_nach.h"

namespace vedalin {

QString informationText(const QStringList& items) {
    QString text = QStringLiteral(" ");
    for (const QString& item : items) {
        text += item + QStringLiteral("\r\n");
    }
    return text;
}

namespace {

QStringList wholeList(const TestContent& content, Family family, int list) {
    QStringList items;
    const int count = content.itemCount(family, list);
    for (int i = 0; i < count; ++i) {
        items << content.item(family, list, i);
    }
    return items;
}

} // namespace

void Test_Nach::mnu_help_Za_Test_Click() {
    if (ended_) {
        return;
    }
    // The last index of the instruction list is an 8-bit value: at most 256
    // items are shown.
    screen_.Text_otg[7].text =
        informationText(wholeList(content_, Family::List_awtori, 1).mid(0, 256));
}

} // namespace vedalin
