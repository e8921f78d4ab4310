#pragma once

#include "presentation/screen_model.h"
#include "widgets/twips.h"

class QComboBox;
class QLabel;
class QListWidget;
class QWidget;

namespace vedalin::qt {

// What a model's control shows, drawn on its widget by kind, for the main
// window and the colour dialog alike. Each part is drawn where the control
// changed since before (everything when before is null).

// How a window treats the text boxes the student can only read. The main
// window keeps them out of the Tab cycle and without an edit menu (nothing
// there to act on, and their focus could not be seen); the colour dialog
// leaves its preview as Qt makes it.
enum class ReadOnlyBoxes { AsQtMakesThem, TakeNoKeyboard };

// What every kind shares: place and size, tooltip, enabled state, font and
// colours. A control in its window's own font inherits it, as a font of its
// own costs a font lookup per widget (and a widget that never had one is
// left alone).
void renderPlacementAndLook(QWidget* widget, const Control& c, const Control* before,
                            const Twips& twips, const FontModel& window_font);

// A text box: its text (the model's line breaks as the widget takes them),
// whether it is read-only, its scroll bar or its length limit and alignment.
void renderTextBox(QWidget* box, const Control& c, const Control* before, ReadOnlyBoxes read_only);
// A combo box's or a list box's items, and the text shown or the entry
// chosen.
void renderItems(QComboBox* combo, const Control& c, const Control* before);
void renderItems(QListWidget* list, const Control& c, const Control* before);
// A list box as high as its design allows for whole rows, none cut.
void showWholeRows(QListWidget* list, const Control& c, const Twips& twips);
void renderLabel(QLabel* label, const Control& c);

// The whole control: placement and look, what its kind shows, and whether it
// is shown. The widget sends no signal meanwhile: drawing the model never
// reaches the procedures.
void renderControl(QWidget* widget, const Control& c, const Control* before, const Twips& twips,
                   const FontModel& window_font, ReadOnlyBoxes read_only);

// A widget made in its final state is made in two steps, each once:
// makeControl gives the new widget its place, font and colours (so that what
// it shows is laid out and measured once, in its own font; an editable combo
// box measures itself at its own size), renderContent then what its kind
// shows and whether it is shown. renderControl is both, for what changed.
// The container holds the window's font and colours already.
void renderContent(QWidget* widget, const Control& c, const Control* before, const Twips& twips,
                   ReadOnlyBoxes read_only);
QWidget* makeControl(const Control& c, QWidget* parent, const Twips& twips,
                     const FontModel& window_font);

} // namespace vedalin::qt
