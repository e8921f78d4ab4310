#include "presentation/help_views.h"

#include "flow/help_flags.h"
#include "presentation/controls.h"
#include "window/main_form.h"

namespace vedalin {

namespace {

QStringList wholeList(const TestContent& content, Family family, int list) {
    QStringList items;
    const int count = content.itemCount(family, list);
    for (int i = 0; i < count; ++i) {
        items << content.item(family, list, i);
    }
    return items;
}

// Selector 0: list 0 whole; any other value: item 0 of the list of the
// question on screen.
QString listViewText(const TestContent& content, Family family, uint8_t selector, int question) {
    if (selector == 0) {
        return informationText(wholeList(content, family, 0));
    }
    return informationText({content.item(family, question, 0)});
}

} // namespace

void Test_Nach::Show_Distrak_List(uint8_t selector) {
    screen_.Text_otg[InformationBox].text =
        listViewText(content_, Family::Distrak, selector, navigator_.question());
}
void Test_Nach::Show_Wyp_List(uint8_t selector) {
    screen_.Text_otg[InformationBox].text =
        listViewText(content_, Family::Text_wyp, selector, navigator_.question());
}
void Test_Nach::Show_Opis_List(uint8_t selector) {
    screen_.Text_otg[InformationBox].text =
        listViewText(content_, Family::Text_Opis, selector, navigator_.question());
}

void Test_Nach::mnu_Test_Dis_Otgowori0_Click() {
    runEvent([this] { Show_Distrak_List(0); });
}

void Test_Nach::mnu_help_Ochakw_rez_Click() {
    runEvent([this] { Show_Wyp_List(0); });
}

void Test_Nach::mnu_help_dopuln_pomosh_Click() {
    runEvent([this] { Show_Opis_List(0); });
}

// The per-question views record that the help was used (flags 2, 3, 4).
void Test_Nach::recordHelp(int q, HelpKind kind) {
    useHelp(state_.sheet.help_flags[q], kind);
    if (journal_) {
        journal_->helpUsed(q, kind);
    }
}

void Test_Nach::mnu_help_dopuln_wypros_Click() {
    runEvent([this] {
        if (const int q = navigator_.question(); q != 0) {
            recordHelp(q, HelpKind::QuestionHelp);
            Show_Wyp_List(uint8_t(q));
        }
    });
}

void Test_Nach::mnu_Test_Dis_OtgoworiN_Click() {
    runEvent([this] {
        if (const int q = navigator_.question(); q != 0) {
            Show_Distrak_List(uint8_t(q));
            recordHelp(q, HelpKind::AnswersHelp);
        }
    });
}

void Test_Nach::mnu_help_dopuln_pomoshN_Click() {
    runEvent([this] {
        if (const int q = navigator_.question(); q != 0) {
            Show_Opis_List(uint8_t(q));
            recordHelp(q, HelpKind::GeneralHelp);
        }
    });
}

void Test_Nach::Form_MouseDown(int button) {
    runEvent([this, button] {
        if (button == RightMouseButton) {
            host_.popupHelpMenu();
        }
    });
}

void Test_Nach::mnu_help_Za_Test_Click() {
    runEvent([this] {
        // The last index of the instruction list is an 8-bit value: at most
        // 256 items are shown.
        screen_.Text_otg[InformationBox].text =
            informationText(wholeList(content_, Family::List_awtori, 1).mid(0, 256));
    });
}

} // namespace vedalin
