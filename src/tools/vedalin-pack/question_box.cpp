#include "question_box.h"

#include "content_checks.h"
#include "control_rendering.h"
#include "control_widgets.h"
#include "presentation/controls.h"
#include "twips.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QScrollBar>

namespace vedalin {

LabQuestionBox::LabQuestionBox(const ScreenModel& lab_screen) {
    // Made, placed and drawn as the window makes, places and draws it.
    const Control& control = lab_screen.Text_otg[QuestionBox];
    box_.reset(static_cast<QPlainTextEdit*>(qt::createControlWidget(control, nullptr)));
    constexpr double labDpi = qt::twipsPerInch / twipsPerScreenPixel;
    qt::renderPlacementAndLook(box_.get(), control, nullptr, qt::Twips(labDpi),
                               lab_screen.form.font);
    qt::renderTextBox(box_.get(), control, nullptr, qt::ReadOnlyBoxes::TakeNoKeyboard);
    // Shown, off any screen, so the box lays its text out at its size.
    box_->setAttribute(Qt::WA_DontShowOnScreen);
    box_->show();
}

LabQuestionBox::~LabQuestionBox() = default;

bool LabQuestionBox::fits(const QString& shown_text) {
    box_->setPlainText(qt::plainText(shown_text));
    QCoreApplication::processEvents();
    return box_->verticalScrollBar()->maximum() == 0;
}

} // namespace vedalin
