#include "question_box.h"

#include "content_checks.h"
#include "flow/option_order.h"
#include "presentation/controls.h"
#include "widgets/control_rendering.h"
#include "widgets/control_widgets.h"
#include "widgets/shell.h"
#include "widgets/twips.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QScrollBar>

namespace vedalin {

namespace {

// Made, placed and drawn as the window makes, places and draws it, in a
// stand-in for the window: a box in the window's own font takes it from the
// window.
QPlainTextEdit* labBox(const ScreenModel& lab_screen, int box, bool bold, QWidget* window) {
    window->setFont(qt::toQFont(lab_screen.form.font));
    window->setAttribute(Qt::WA_DontShowOnScreen);
    window->resize(labClientWidth, labClientHeight);
    Control control = lab_screen.Text_otg[box];
    control.font.bold = control.font.bold || bold;
    auto* widget = static_cast<QPlainTextEdit*>(qt::createControlWidget(control, window));
    constexpr double labDpi = qt::twipsPerInch / twipsPerScreenPixel;
    qt::renderPlacementAndLook(widget, control, nullptr, qt::Twips(labDpi), lab_screen.form.font);
    qt::renderTextBox(widget, control, nullptr, qt::ReadOnlyBoxes::TakeNoKeyboard);
    // In the window's style also where the program measuring has another
    // (the teacher's desk): the frame and the scroll bar take room.
    qt::useWindowStyle(window);
    // Shown, off any screen, so the box lays its text out at its size.
    window->show();
    widget->show();
    return widget;
}

// The option box with the least room: the lowest, of those the narrowest.
int smallestOptionBox(const ScreenModel& lab_screen, int option_count) {
    int smallest = 1;
    for (int k = 2; k <= option_count; ++k) {
        const Geometry& g = lab_screen.Text_otg[k].geometry;
        const Geometry& s = lab_screen.Text_otg[smallest].geometry;
        if (g.height < s.height || (g.height == s.height && g.width < s.width)) {
            smallest = k;
        }
    }
    return smallest;
}

// The widest label any labelling style gives any of the slots.
QString widestLabel(const LabTextBox& box, int option_count) {
    QString widest;
    for (int style = BlankLabel; style <= RomanSmallLabel; ++style) {
        for (int slot = 1; slot <= option_count; ++slot) {
            const QString label = Option_Label(style, slot);
            if (box.textWidth(label) > box.textWidth(widest)) {
                widest = label;
            }
        }
    }
    return widest;
}

} // namespace

LabTextBox::LabTextBox(const ScreenModel& lab_screen, int box, bool bold)
    : window_(std::make_unique<QWidget>()), box_(labBox(lab_screen, box, bold, window_.get())) {}

LabTextBox::~LabTextBox() = default;

bool LabTextBox::fits(const QString& shown_text) {
    box_->setPlainText(qt::plainText(shown_text));
    QCoreApplication::processEvents();
    return box_->verticalScrollBar()->maximum() == 0;
}

int LabTextBox::textWidth(const QString& text) const {
    return QFontMetrics(box_->font()).horizontalAdvance(text);
}

LabOptionBoxes::LabOptionBoxes(const ScreenModel& lab_screen, int option_count)
    : plain_(lab_screen, smallestOptionBox(lab_screen, option_count)),
      bold_(lab_screen, smallestOptionBox(lab_screen, option_count), true),
      plain_label_(widestLabel(plain_, option_count)),
      bold_label_(widestLabel(bold_, option_count)) {}

bool LabOptionBoxes::fits(const QString& option, bool marked) {
    return plain_.fits(plain_label_ + option) && (!marked || bold_.fits(bold_label_ + option));
}

LabBoxesFit measureWithWidgets(int option_count) {
    const ScreenModel lab_screen = labScreenLayout(option_count);
    const auto question = std::make_shared<LabTextBox>(lab_screen, QuestionBox);
    const auto options = std::make_shared<LabOptionBoxes>(lab_screen, option_count);
    return {
        [question](const QString& text) { return question->fits(text); },
        [options](const QString& option, bool marked) { return options->fits(option, marked); }};
}

} // namespace vedalin
