#pragma once

#include "presentation/screen_model.h"

#include <QString>
#include <memory>

class QPlainTextEdit;

namespace vedalin {

// The window's question box as the lab screen has it: the program's own
// widget (from the window's widget factory), with its font, at the place and
// size the layout gives it there, on the platform the tool runs on (the
// offscreen one). Needs a QApplication prepared as the program prepares its
// own (qt::prepareApplication): the style and the stand-in fonts.
class LabQuestionBox {
public:
    explicit LabQuestionBox(const ScreenModel& lab_screen);
    ~LabQuestionBox();
    LabQuestionBox(const LabQuestionBox&) = delete;
    LabQuestionBox& operator=(const LabQuestionBox&) = delete;

    // Whether the box shows the text whole, without its scroll bar.
    bool fits(const QString& shown_text);

private:
    std::unique_ptr<QPlainTextEdit> box_;
};

} // namespace vedalin
