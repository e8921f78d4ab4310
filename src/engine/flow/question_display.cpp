#include "app/test_nach.h"
#include "flow/option_order.h"

namespace vedalin {

namespace {

// Help kinds: characters 1..5 of a question's help flags.
enum HelpKind { HelpHint = 1, HelpQuestion, HelpAnswers, HelpGeneral, HelpExplanation };

} // namespace

void Test_Nach::offerHelp(int question, int kind) {
    QString& flags = state_.help_flags[question];
    if (flags.size() >= kind && flags[kind - 1] == u'0') {
        flags[kind - 1] = u'1';
    }
}

void Test_Nach::Fill_Question_Texts() {
    const int q = state_.nav.question;
    const int p = state_.nav.position;
    screen_.Text_otg[0].text =
        QStringLiteral(" %1. ").arg(p) + content_.item(Family::Text_wyp, q, 1);
    screen_.Text_otg[0].tooltip =
        state_.settings[10] > 0
            ? QStringLiteral("Относителната тежест на въпроса при оценяване е ") +
                  content_.item(Family::Otgowori, 1, q)
            : QString();
    if (state_.settings[11] > 0) {
        const QString answers_help = content_.item(Family::Distrak, q, 0);
        screen_.Text_otg[1].tooltip =
            !answers_help.isEmpty()
                ? answers_help
                : QStringLiteral("За този въпрос няма въведена допълнителна информация !");
    } else {
        screen_.Text_otg[1].tooltip.clear();
    }
    const std::optional<double> key = strictNumber(content_.item(Family::Otgowori, 0, q));
    for (int k = 1; k <= state_.option_count; ++k) {
        const int d = state_.option_order.at(k - 1).digitValue();
        screen_.Text_otg[k].text =
            Option_Label(state_.settings[40], k) + content_.item(Family::Distrak, q, d);
        if (key && *key == d) {
            state_.correct_answer[q] = int16_t(k);
        }
    }
    screen_.Text_Dru[1].text =
        QStringLiteral("№%1/%2/%3").arg(p).arg(state_.nav.max_position).arg(state_.question_count);
}

void Test_Nach::Restore_Choice() {
    const int q = state_.nav.question;
    for (int k = 1; k <= state_.option_count; ++k) {
        screen_.Otgowor[k].checked = false;
    }
    const int given = state_.given_answer[q];
    if (given > 0 && given <= state_.option_count && state_.settings[2] > 0) {
        Otgowor_Click(given);
    }
}

void Test_Nach::Show_Question() {
    const int q = state_.nav.question;
    screen_.cmdTest[0].enabled = false;
    screen_.cmdTest[0].visible = false;
    if (state_.settings[5] > 0 && content_.itemCount(Family::Text_Opis, q) >= 1) {
        offerHelp(q, HelpExplanation);
    }
    if (state_.settings[19] > 0) {
        offerHelp(q, HelpHint);
    }
    MenuItem* const menus[] = {&screen_.mnu_help_dopuln_wypros, &screen_.mnu_Test_Dis_OtgoworiN,
                               &screen_.mnu_help_dopuln_pomoshN};
    if (state_.settings[11] < 1) {
        for (MenuItem* m : menus) {
            m->visible = false;
        }
        return;
    }
    const Family families[] = {Family::Text_wyp, Family::Distrak, Family::Text_Opis};
    bool any = false;
    for (int i = 0; i < 3; ++i) {
        const bool offered = !content_.item(families[i], q, 0).isEmpty();
        menus[i]->visible = offered;
        if (offered) {
            offerHelp(q, HelpQuestion + i);
            any = true;
        }
    }
    if (any) {
        screen_.cmdTest[0].enabled = true;
        screen_.cmdTest[0].visible = true;
    }
}

} // namespace vedalin
