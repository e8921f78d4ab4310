#pragma once

#include "content_checks.h"
#include "presentation/screen_model.h"

#include <QString>
#include <memory>

class QPlainTextEdit;
class QWidget;

namespace vedalin {

// One of the window's text boxes (Text_otg) as the lab screen has it: the
// program's own widget (from the window's widget factory), with its font, at
// the place and size the layout gives it there, on the platform the tool
// runs on (the offscreen one), in the window's style whatever the
// application's. Needs the stand-in fonts the program has
// (qt::prepareStandInFonts, which qt::prepareApplication makes).
class LabTextBox {
public:
    // The box Text_otg(box); bold as "Обясни" marks the right option.
    LabTextBox(const ScreenModel& lab_screen, int box, bool bold = false);
    ~LabTextBox();
    LabTextBox(const LabTextBox&) = delete;
    LabTextBox& operator=(const LabTextBox&) = delete;

    // Whether the box shows the text whole, without its scroll bar.
    bool fits(const QString& shown_text);
    // The text's width in the box's font, in pixels.
    int textWidth(const QString& text) const;

private:
    std::unique_ptr<QWidget> window_;
    QPlainTextEdit* box_; // the window's child
};

// The option boxes of a test with that many options: an option fits when the
// smallest of the boxes shows it whole behind the widest label the
// configuration can give it, as it is shown and as "Обясни" shows the right
// one, in bold.
class LabOptionBoxes {
public:
    LabOptionBoxes(const ScreenModel& lab_screen, int option_count);

    bool fits(const QString& option, bool marked);

private:
    LabTextBox plain_;
    LabTextBox bold_;
    QString plain_label_;
    QString bold_label_;
};

// How the boxes of the lab screen show a test of that many options,
// measured with the LabTextBox and LabOptionBoxes above: on the thread of
// the QApplication, with the program's stand-in fonts. The boxes live as
// long as the functions given.
LabBoxesFit measureWithWidgets(int option_count);

} // namespace vedalin
