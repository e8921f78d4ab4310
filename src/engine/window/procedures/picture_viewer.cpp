/*
 * Shows question and explanation pictures in a box with two scroll bars, and reveals an
 * explanation picture piece by piece on a timer. Load_Picture selects the picture for the current
 * mode and sets the scroll ranges; Scroll_Picture then records the part to draw. During a reveal
 * Animate_Picture adds pieces instead, until the last step or a move to another question calls
 * Stop_Reveal. The handlers share picture_mode, which must be set before loading.
 */
#include "presentation/controls.h"
#include "presentation/picture_geometry.h"
#include "window/main_form.h"

#include <cmath>

namespace vedalin {

namespace {

// The slot's extent in twips.
float slotWidth(const Picture& p) {
    // Pictures are measured in pixels while the box and the scroll ranges work in twips, so sizes
    // are converted before they are compared.
    return float(p.width * twipsPerPicturePixel);
}
float slotHeight(const Picture& p) {
    return float(p.height * twipsPerPicturePixel);
}

} // namespace

void Test_Nach::Build_Permutation_Table() {
    reveal_.fillTable();
}

void Test_Nach::Show_Question_Picture() {
    // A move to another question ends a reveal still running: the
    // explanation belongs to the question it explains, and the clock goes on
    // as after a finished reveal.
    if (reveal_.running()) {
        Stop_Reveal();
    }
    // Hidden before the flag is checked, so a question without a picture does not keep the
    // previous one on screen.
    screen_.Picture_T.visible = false;
    state_.picture_mode = NoPicture;
    if (!(content_.pictureFlag(PictureSet::Test_GraW, navigator_.question()) > 0)) {
        return;
    }
    state_.picture_mode = QuestionPicture;
    Load_Picture();
    Scroll_Picture();
    screen_.Picture_T.visible = true;
}

void Test_Nach::Load_Picture() {
    // Any mode other than ExplanationPicture loads the question's picture.
    const PictureSet set =
        state_.picture_mode == ExplanationPicture ? PictureSet::Test_GraO : PictureSet::Test_GraW;
    const int q = navigator_.question();
    const Picture picture = content_.picture(set, q);
    PictureContent& shown = screen_.Picture_T_content;
    shown.set = set;
    shown.slot = q;
    shown.background = true;
    shown.draws.clear();
    const Geometry& box = screen_.Picture_T.geometry;
    const float w = slotWidth(picture);
    // The height is rounded to a whole number, by default with halves to even, while the width
    // keeps its fraction.
    const auto h = int16_t(std::nearbyint(slotHeight(picture)));
    // Each bar takes room from the other direction: the width of the vertical bar reduces the view
    // across, and the height of the horizontal bar the view down.
    const ScrollRange across =
        scrollRange(w, float(pictureView(box.width, screen_.VScroll_T.geometry.width)));
    const ScrollRange down =
        scrollRange(float(h), float(pictureView(box.height, screen_.HScroll_T.geometry.height)));
    for (auto [bar, range] :
         {std::pair{&screen_.HScroll_T, across}, std::pair{&screen_.VScroll_T, down}}) {
        // The maximum is set before the position is limited to it: a position of 900 becomes 600
        // when the new maximum is 600.
        bar->maximum = range.maximum;
        bar->largeChange = range.large_change;
        bar->smallChange = range.small_change;
        // The position stays where it was, within the new range.
        bar->value = std::min(bar->value, bar->maximum);
    }
}

void Test_Nach::Scroll_Picture() {
    if (state_.picture_mode == NoPicture) {
        return;
    }
    const Geometry& box = screen_.Picture_T.geometry;
    PictureContent& shown = screen_.Picture_T_content;
    // The whole box below and right of the bars is drawn again, so it takes
    // the place of what was drawn there before.
    shown.draws = {{{screen_.HScroll_T.value, screen_.VScroll_T.value, box.width - pictureBoxBorder,
                     box.height - pictureBoxBorder},
                    screen_.VScroll_T.geometry.width,
                    screen_.HScroll_T.geometry.height}};
}

void Test_Nach::Timer2_Timer() {
    runEvent([this] {
        // A tick that arrives after the reveal was stopped must not draw over the picture now
        // shown or disable the controls again.
        if (!reveal_.running()) {
            return;
        }
        // The controls are off during the reveal, so that scrolling, which replaces the list of
        // draws, cannot wipe out the pieces shown so far.
        screen_.cmdTest[ForwardButton].enabled = false;
        screen_.HScroll_T.enabled = false;
        screen_.VScroll_T.enabled = false;
        screen_.Picture_T.enabled = false;
        Animate_Picture(uint8_t(reveal_.step()));
        reveal_.stepDrawn();
    });
}

void Test_Nach::Animate_Picture(uint8_t step) {
    const int q = navigator_.question();
    const Picture picture = content_.picture(PictureSet::Test_GraO, q);
    const Geometry& box = screen_.Picture_T.geometry;
    // The table gives the cell for this step; its column and line are turned into spans of the
    // part that picture and box determine.
    const RevealCell cell = reveal_.cell(step);
    const RevealSpan column = revealSpan(slotWidth(picture), float(box.width), cell.column);
    const RevealSpan line = revealSpan(slotHeight(picture), float(box.height), cell.line);
    PictureContent& shown = screen_.Picture_T_content;
    shown.set = PictureSet::Test_GraO;
    shown.slot = q;
    // The scroll position does not count while the picture is revealed: the
    // grid starts right of and below the bars.
    shown.draws.push_back({{column.start, line.start, column.length, line.length},
                           screen_.VScroll_T.geometry.width,
                           screen_.HScroll_T.geometry.height,
                           column.start,
                           line.start});
    if (step == revealLastStep) {
        // The pieces give way to a normal picture: Load_Picture clears them and Scroll_Picture
        // records a single draw at the scroll position. The mode is still ExplanationPicture, so
        // the same picture is loaded.
        Stop_Reveal();
        Load_Picture();
        Scroll_Picture();
    }
}

// Turns the second clock back on along with the scroll bars and the box. The forward button is
// left to Count_Second, which enables it on a later tick unless a penalty hold is due.
void Test_Nach::Stop_Reveal() {
    reveal_.stop();
    Timer1.setEnabled(true);
    screen_.HScroll_T.enabled = true;
    screen_.VScroll_T.enabled = true;
    screen_.Picture_T.enabled = true;
}

// Redraws from the present scroll values, which is why both Change handlers can simply call it.
void Test_Nach::Picture_T_Click() {
    runEvent([this] {
        if (state_.picture_mode != NoPicture) {
            Scroll_Picture();
        }
    });
}

void Test_Nach::HScroll_T_Change() {
    Picture_T_Click();
}

void Test_Nach::VScroll_T_Change() {
    Picture_T_Click();
}

// Follows the bar while it is being dragged, so the picture moves before the bar is released.
void Test_Nach::HScroll_T_Scroll() {
    runEvent([this] {
        if (state_.picture_mode != NoPicture) {
            HScroll_T_Change();
        }
    });
}

void Test_Nach::VScroll_T_Scroll() {
    runEvent([this] {
        if (state_.picture_mode != NoPicture) {
            VScroll_T_Change();
        }
    });
}

} // namespace vedalin
