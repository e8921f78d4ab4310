#include "flow/help_flags.h"
#include "flow/option_order.h"
#include "presentation/controls.h"
#include "window/main_form.h"

namespace vedalin {

void Test_Nach::Fill_Question_Texts() {
    const int q = navigator_.question();
    const int p = navigator_.position();
    screen_.Text_otg[QuestionBox].text =
        QStringLiteral(" %1. ").arg(p) + content_.item(Family::Text_wyp, q, 1);
    // The number a screen reader says is the one the box shows.
    screen_.Text_otg[QuestionBox].accessibleName =
        QStringLiteral("Въпрос %1 от %2").arg(p).arg(state_.question_count);
    screen_.Text_otg[QuestionBox].tooltip =
        setting(Setting::WeightTooltip) > 0
            ? QStringLiteral("Относителната тежест на въпроса при оценяване е ") +
                  weightItem(content_, q)
            : QString();
    if (setting(Setting::Help) > 0) {
        const QString answers_help = content_.item(Family::Distrak, q, 0);
        screen_.Text_otg[1].tooltip =
            !answers_help.isEmpty()
                ? answers_help
                : QStringLiteral("За този въпрос няма въведена допълнителна информация !");
    } else {
        screen_.Text_otg[1].tooltip.clear();
    }
    const std::optional<double> key = strictNumber(keyItem(content_, q));
    for (int k = 1; k <= state_.option_count; ++k) {
        const int d = state_.option_order.at(k - 1).digitValue();
        const int style = setting(Setting::OptionLabels);
        const QString option = content_.item(Family::Distrak, q, d);
        screen_.Text_otg[k].text = Option_Label(style, k) + option;
        const QString label = spokenLabel(style, k);
        screen_.Text_otg[k].accessibleName = QStringLiteral("Отговор ") + label;
        screen_.Otgowor[k].accessibleName = label + QStringLiteral(". ") + option.simplified();
        if (key && *key == d) {
            state_.sheet.correct_answer[q] = int16_t(k);
        }
    }
    screen_.Text_Dru[CounterBox].text =
        QStringLiteral("№%1/%2/%3").arg(p).arg(navigator_.furthest()).arg(state_.question_count);
}

void Test_Nach::Restore_Choice() {
    const int q = navigator_.question();
    for (int k = 1; k <= state_.option_count; ++k) {
        screen_.Otgowor[k].checked = false;
    }
    const int given = state_.sheet.given_answer[q];
    if (given > 0 && given <= state_.option_count && setting(Setting::GoingBack) > 0) {
        Otgowor_Click(given);
    }
}

void Test_Nach::Show_Question() {
    const int q = navigator_.question();
    screen_.cmdTest[StartHelpButton].enabled = false;
    screen_.cmdTest[StartHelpButton].visible = false;
    if (setting(Setting::ExplainText) > 0 && content_.itemCount(Family::Text_Opis, q) >= 1) {
        offerHelp(state_.sheet.help_flags[q], HelpKind::Explanation);
    }
    if (setting(Setting::Hint) > 0) {
        offerHelp(state_.sheet.help_flags[q], HelpKind::Hint);
    }
    MenuItem* const menus[] = {&screen_.mnu_help_dopuln_wypros, &screen_.mnu_Test_Dis_OtgoworiN,
                               &screen_.mnu_help_dopuln_pomoshN};
    if (setting(Setting::Help) < 1) {
        for (MenuItem* m : menus) {
            m->visible = false;
        }
        return;
    }
    const Family families[] = {Family::Text_wyp, Family::Distrak, Family::Text_Opis};
    const HelpKind helpKinds[] = {HelpKind::QuestionHelp, HelpKind::AnswersHelp,
                                  HelpKind::GeneralHelp};
    bool any = false;
    for (int i = 0; i < 3; ++i) {
        const bool offered = !content_.item(families[i], q, 0).isEmpty();
        menus[i]->visible = offered;
        if (offered) {
            offerHelp(state_.sheet.help_flags[q], helpKinds[i]);
            any = true;
        }
    }
    if (any) {
        screen_.cmdTest[StartHelpButton].enabled = true;
        screen_.cmdTest[StartHelpButton].visible = true;
    }
}

} // namespace vedalin
