#include "content/reveal_table.h"
#include "flow/help_flags.h"
#include "presentation/controls.h"
#include "window/main_form.h"

namespace vedalin {

void Test_Nach::Explain_Question() {
    const int q = navigator_.question();
    if (q == 0 || state_.sheet.given_answer[q] <= 0) {
        return;
    }
    if (setting(Setting::ExplainText) > 0 || setting(Setting::ExplainMarks) > 0 ||
        setting(Setting::Evaluation) > 0) {
        Lock_Options();
        // Frozen for the rest of the run: once the correct option has been
        // shown, coming back to the question must not let the answer change.
        state_.sheet.answer_frozen[q] = true;
    }
    if (setting(Setting::ExplainText) > 0) {
        useHelp(state_.sheet.help_flags[q], HelpKind::Explanation);
        if (journal_) {
            journal_->explanation(q);
        }
        QString text;
        const int count = content_.itemCount(Family::Text_Opis, q);
        for (int i = 1; i <= count; ++i) {
            text += QStringLiteral("\r\n") + content_.item(Family::Text_Opis, q, i);
        }
        screen_.Text_otg[InformationBox].text = text;

        state_.picture_mode = NoPicture;
        if (content_.pictureFlag(PictureSet::Test_GraW, q) > 0) {
            state_.picture_mode = QuestionPicture;
        }
        if (content_.pictureFlag(PictureSet::Test_GraO, q) > 0) {
            state_.picture_mode = ExplanationPicture;
        }
        if (state_.picture_mode == NoPicture) {
            screen_.Picture_T.visible = false;
        } else if (state_.picture_mode == ExplanationPicture &&
                   setting(Setting::AnimatedPicture) <= 0) {
            Load_Picture();
            Scroll_Picture();
            screen_.Picture_T.visible = true;
        } else if (state_.picture_mode == ExplanationPicture) {
            const QuestionSequence order = navigator_.sequence();
            const int row = revealRowFor(q, order.offset, order.step);
            PictureContent& shown = screen_.Picture_T_content;
            shown.background = false;
            shown.draws.clear();
            Build_Permutation_Table();
            Timer1.setEnabled(false);
            reveal_.begin(row);
            Timer2_Timer();
            screen_.Picture_T.visible = true;
        }
    }
    if (setting(Setting::ExplainMarks) > 0) {
        Mark_Options(MarkAnswers);
    }
}

} // namespace vedalin
