#include "widgets/control_widgets.h"

#include "widgets/command_button.h"
#include "widgets/option_button.h"
#include "widgets/shape_widget.h"
#include "widgets/shell.h"
#include "widgets/spoken.h"
#include "widgets/twips.h"

#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>

namespace vedalin::qt {

QFont toQFont(const FontModel& model) {
    QFont font(installedFamily(model.name));
    font.setPointSizeF(model.size);
    font.setBold(model.bold);
    font.setItalic(model.italic);
    font.setUnderline(model.underline);
    return font;
}

QString plainText(const QString& text) {
    return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

Qt::Alignment toQtAlignment(Alignment alignment) {
    return alignment == Alignment::Center ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter);
}

double screenDpi() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->logicalDotsPerInchX() : 96.0;
}

QWidget* createControlWidget(const Control& control, QWidget* parent) {
    QWidget* widget = newControlWidget(control, parent);
    finishControlWidget(widget, control);
    return widget;
}

QWidget* newControlWidget(const Control& control, QWidget* parent) {
    switch (control.kind) {
    case ControlKind::TextBox:
        if (control.multiLine) {
            auto* box = new QPlainTextEdit(parent);
            box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
            box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            // Its bars are spoken as parts of the box, which is named.
            box->verticalScrollBar()->setAccessibleName(QStringLiteral("Вертикален плъзгач"));
            box->horizontalScrollBar()->setAccessibleName(QStringLiteral("Хоризонтален плъзгач"));
            return box;
        }
        return new QLineEdit(parent);
    case ControlKind::OptionButton:
        return new OptionButton(parent);
    case ControlKind::Frame: {
        installSpokenControls();
        auto* frame = new GroupFrame(parent);
        frame->setFrameShape(QFrame::NoFrame);
        return frame;
    }
    case ControlKind::CommandButton:
    case ControlKind::PictureButton:
        return new CommandButton(parent);
    case ControlKind::ComboBox:
        installSpokenControls();
        return new ComboBox(parent);
    case ControlKind::Label: {
        auto* label = new QLabel(parent);
        label->setTextFormat(Qt::PlainText);
        return label;
    }
    case ControlKind::Shape:
        return new ShapeWidget(parent);
    case ControlKind::PictureBox: {
        auto* box = new QFrame(parent);
        box->setFrameShape(QFrame::Box);
        return box;
    }
    case ControlKind::HScrollBar:
        return new QScrollBar(Qt::Horizontal, parent);
    case ControlKind::VScrollBar:
        return new QScrollBar(Qt::Vertical, parent);
    case ControlKind::Slider: {
        auto* slider = new QSlider(Qt::Horizontal, parent);
        // The value follows the thumb as it moves, not only when let go.
        slider->setTracking(true);
        return slider;
    }
    case ControlKind::ListBox: {
        auto* list = new QListWidget(parent);
        // Rows only, one under the other: a long name is cut at the right
        // edge rather than a bar taking the room of the last row.
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        return list;
    }
    }
    return new QWidget(parent);
}

void finishControlWidget(QWidget* widget, const Control& control) {
    if (control.kind != ControlKind::ComboBox) {
        return;
    }
    auto* combo = static_cast<QComboBox*>(widget);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    // No completion as the student types: " 1".." 9" begin with a blank,
    // so a typed "3" would become "30". The list still offers every item.
    combo->setCompleter(nullptr);
    // An empty box has no item chosen, so that Down gives the first item
    // and Up nothing: the box would otherwise count from the item it showed
    // last, or from the first it was filled with.
    QObject::connect(combo, &QComboBox::editTextChanged, combo, [combo](const QString& text) {
        if (text.isEmpty() && combo->currentIndex() != -1) {
            combo->setCurrentIndex(-1);
        }
    });
}

void setControlColours(QWidget* widget, const Control& control) {
    QPalette palette = widget->palette();
    const QColor back = toQColor(control.backColor);
    const QColor fore = toQColor(control.foreColor);
    // Text keeps the style's grey while a control is disabled, so a disabled
    // control looks disabled whatever its colours.
    const auto setText = [&](QPalette::ColorRole role) {
        palette.setColor(QPalette::Active, role, fore);
        palette.setColor(QPalette::Inactive, role, fore);
        palette.setColor(QPalette::Disabled, role, QColor(128, 128, 128));
    };
    switch (control.kind) {
    case ControlKind::TextBox:
    case ControlKind::ComboBox:
    case ControlKind::ListBox:
        palette.setColor(QPalette::Base, back);
        setText(QPalette::Text);
        break;
    case ControlKind::CommandButton:
    case ControlKind::PictureButton:
        palette.setColor(QPalette::Button, back);
        setText(QPalette::ButtonText);
        break;
    default:
        palette.setColor(QPalette::Window, back);
        setText(QPalette::WindowText);
        widget->setAutoFillBackground(!control.transparent && control.kind != ControlKind::Shape);
        break;
    }
    widget->setPalette(palette);
}

} // namespace vedalin::qt
