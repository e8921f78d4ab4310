#include "widgets/control_rendering.h"

#include "widgets/control_widgets.h"
#include "widgets/shape_widget.h"
#include "widgets/spoken.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>

namespace vedalin::qt {

namespace {

// Whether a member of the control differs from what was drawn before.
template <typename Member> bool changed(const Control& c, const Control* before, Member member) {
    return before == nullptr || !(before->*member == c.*member);
}

void setReadOnlyBox(QWidget* box, bool read_only) {
    box->setFocusPolicy(read_only ? Qt::NoFocus : Qt::StrongFocus);
    box->setContextMenuPolicy(read_only ? Qt::NoContextMenu : Qt::DefaultContextMenu);
}

void renderButtonFace(QPushButton* button, const Control& c, const Control* before) {
    if (c.kind == ControlKind::CommandButton) {
        button->setText(c.text);
    } else if (changed(c, before, &Control::picture)) {
        button->setIcon(QIcon(QStringLiteral(":/vedalin/qt/%1.png").arg(c.picture)));
        button->setIconSize(QSize(42, 23));
    }
}

void renderScrollBar(QScrollBar* bar, const Control& c) {
    bar->setRange(0, c.maximum);
    bar->setPageStep(c.largeChange);
    bar->setSingleStep(c.smallChange);
    if (bar->value() != c.value) {
        bar->setValue(c.value);
    }
}

} // namespace

void renderPlacementAndLook(QWidget* widget, const Control& c, const Control* before,
                            const Twips& twips, const FontModel& window_font) {
    if (changed(c, before, &Control::geometry)) {
        widget->setGeometry(twips.toPixels(c.geometry));
    }
    if (changed(c, before, &Control::tooltip)) {
        widget->setToolTip(c.tooltip);
    }
    if (changed(c, before, &Control::accessibleName)) {
        setSpokenName(widget, c.accessibleName);
    }
    if (changed(c, before, &Control::accessibleDescription)) {
        setSpokenDescription(widget, c.accessibleDescription);
    }
    if (changed(c, before, &Control::enabled)) {
        widget->setEnabled(c.enabled);
    }
    if (changed(c, before, &Control::font)) {
        if (!(c.font == window_font)) {
            widget->setFont(toQFont(c.font));
        } else if (widget->testAttribute(Qt::WA_SetFont)) {
            widget->setFont(QFont());
        }
    }
    if (changed(c, before, &Control::backColor) || changed(c, before, &Control::foreColor) ||
        changed(c, before, &Control::transparent)) {
        setControlColours(widget, c);
    }
}

void renderTextBox(QWidget* widget, const Control& c, const Control* before,
                   ReadOnlyBoxes read_only) {
    const bool keyboard_rule = read_only == ReadOnlyBoxes::TakeNoKeyboard;
    if (auto* box = qobject_cast<QPlainTextEdit*>(widget)) {
        if (changed(c, before, &Control::readOnly)) {
            box->setReadOnly(c.readOnly);
            if (keyboard_rule) {
                setReadOnlyBox(box, c.readOnly);
            }
        }
        // The bar before the text, which is laid out at the width it leaves.
        if (changed(c, before, &Control::scrollBar)) {
            box->setVerticalScrollBarPolicy(c.scrollBar ? Qt::ScrollBarAlwaysOn
                                                        : Qt::ScrollBarAlwaysOff);
        }
        if (changed(c, before, &Control::text)) {
            box->setPlainText(plainText(c.text));
        }
    } else if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        // The length limit first: setting it puts the text in again.
        const int max_length = c.maxLength > 0 ? c.maxLength : 32767;
        if (line->maxLength() != max_length) {
            line->setMaxLength(max_length);
        }
        if (changed(c, before, &Control::readOnly)) {
            line->setReadOnly(c.readOnly);
            if (keyboard_rule) {
                setReadOnlyBox(line, c.readOnly);
            }
        }
        line->setAlignment(toQtAlignment(c.alignment));
        if (line->text() != c.text) {
            line->setText(c.text);
            // A text longer than the box shows its beginning.
            line->setCursorPosition(0);
        }
    }
}

void renderItems(QComboBox* combo, const Control& c, const Control* before) {
    if (changed(c, before, &Control::items)) {
        combo->clear();
        combo->addItems(c.items);
        // The item the text is, or none: the arrows go on from there.
        combo->setCurrentIndex(combo->findText(c.text));
    }
    if (combo->currentText() != c.text) {
        combo->setEditText(c.text);
    }
}

void renderItems(QListWidget* list, const Control& c, const Control* before) {
    if (changed(c, before, &Control::items)) {
        list->clear();
        list->addItems(c.items);
    }
    if (list->currentRow() != c.selected) {
        list->setCurrentRow(c.selected);
    }
}

void showWholeRows(QListWidget* list, const Control& c, const Twips& twips) {
    // As high as the design asks, less what would show of a row cut in
    // half: the list shows whole rows only, its top where it was.
    const int design_height = twips.toPixels(c.geometry).height();
    const int frame = 2 * list->frameWidth();
    const int row = list->count() > 0 ? list->sizeHintForRow(0) : list->fontMetrics().height();
    if (row <= 0 || design_height - frame < row) {
        return;
    }
    const int rows = (design_height - frame) / row;
    if (list->height() != frame + rows * row) {
        list->resize(list->width(), frame + rows * row);
    }
}

void renderLabel(QLabel* label, const Control& c) {
    label->setText(c.text);
    label->setAlignment(toQtAlignment(c.alignment));
    label->setFrameShape(c.border == BorderStyle::None ? QFrame::NoFrame : QFrame::Box);
    if (c.autoSize) {
        label->resize(label->sizeHint());
    }
}

void renderContent(QWidget* widget, const Control& c, const Control* before, const Twips& twips,
                   ReadOnlyBoxes read_only) {
    const QSignalBlocker block(widget);
    switch (c.kind) {
    case ControlKind::TextBox:
        renderTextBox(widget, c, before, read_only);
        break;
    case ControlKind::OptionButton: {
        auto* option = static_cast<QAbstractButton*>(widget);
        if (option->isChecked() != c.checked) {
            option->setChecked(c.checked);
        }
        break;
    }
    case ControlKind::CommandButton:
    case ControlKind::PictureButton:
        renderButtonFace(static_cast<QPushButton*>(widget), c, before);
        break;
    case ControlKind::ComboBox:
        renderItems(static_cast<QComboBox*>(widget), c, before);
        break;
    case ControlKind::ListBox:
        renderItems(static_cast<QListWidget*>(widget), c, before);
        if (changed(c, before, &Control::geometry) || changed(c, before, &Control::font) ||
            changed(c, before, &Control::items)) {
            showWholeRows(static_cast<QListWidget*>(widget), c, twips);
        }
        break;
    case ControlKind::Label:
        renderLabel(static_cast<QLabel*>(widget), c);
        break;
    case ControlKind::Shape:
        static_cast<ShapeWidget*>(widget)->setShape(c.shape, c.border, toQColor(c.backColor),
                                                    toQColor(c.foreColor));
        break;
    case ControlKind::HScrollBar:
    case ControlKind::VScrollBar:
        renderScrollBar(static_cast<QScrollBar*>(widget), c);
        break;
    case ControlKind::Slider: {
        auto* slider = static_cast<QSlider*>(widget);
        if (slider->value() != c.value) {
            slider->setValue(c.value);
        }
        break;
    }
    case ControlKind::Frame:
    case ControlKind::PictureBox:
        break;
    }
    if (changed(c, before, &Control::visible)) {
        widget->setVisible(c.visible);
    }
}

void renderControl(QWidget* widget, const Control& c, const Control* before, const Twips& twips,
                   const FontModel& window_font, ReadOnlyBoxes read_only) {
    renderPlacementAndLook(widget, c, before, twips, window_font);
    renderContent(widget, c, before, twips, read_only);
}

QWidget* makeControl(const Control& c, QWidget* parent, const Twips& twips,
                     const FontModel& window_font) {
    QWidget* widget = newControlWidget(c, parent);
    renderPlacementAndLook(widget, c, nullptr, twips, window_font);
    finishControlWidget(widget, c);
    return widget;
}

} // namespace vedalin::qt
