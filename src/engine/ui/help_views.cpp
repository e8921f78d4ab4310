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

void Test_Nach::showListView(Family family, uint8_t selector) {
    if (selector == 0) {
        screen_.Text_otg[7].text = informationText(wholeList(content_, family, 0));
    } else {
        screen_.Text_otg[7].text = informationText({content_.item(family, state_.nav.question, 0)});
    }
}

void Test_Nach::Show_Distrak_List(uint8_t selector) {
    showListView(Family::Distrak, selector);
}
void Test_Nach::Show_Wyp_List(uint8_t selector) {
    showListView(Family::Text_wyp, selector);
}
void Test_Nach::Show_Opis_List(uint8_t selector) {
    showListView(Family::Text_Opis, selector);
}

void Test_Nach::mnu_Test_Dis_Otgowori0_Click() {
    if (!ended_) {
        Show_Distrak_List(0);
    }
}

void Test_Nach::mnu_help_Ochakw_rez_Click() {
    if (!ended_) {
        Show_Wyp_List(0);
    }
}

void Test_Nach::mnu_help_dopuln_pomosh_Click() {
    if (!ended_) {
        Show_Opis_List(0);
    }
}

// The per-question views record that the help was used (flags 2, 3, 4).
void Test_Nach::mnu_help_dopuln_wypros_Click() {
    const int q = state_.nav.question;
    if (ended_ || q == 0) {
        return;
    }
    state_.help_flags[q][1] = u'2';
    Show_Wyp_List(uint8_t(q));
}

void Test_Nach::mnu_Test_Dis_OtgoworiN_Click() {
    const int q = state_.nav.question;
    if (ended_ || q == 0) {
        return;
    }
    Show_Distrak_List(uint8_t(q));
    state_.help_flags[q][2] = u'2';
}

void Test_Nach::mnu_help_dopuln_pomoshN_Click() {
    const int q = state_.nav.question;
    if (ended_ || q == 0) {
        return;
    }
    Show_Opis_List(uint8_t(q));
    state_.help_flags[q][3] = u'2';
}

void Test_Nach::Form_MouseDown(int button) {
    if (!ended_ && button == 2) {
        host_.popupHelpMenu();
    }
}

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
