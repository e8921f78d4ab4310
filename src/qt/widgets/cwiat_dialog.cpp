/*
 * Shows a dialog's model as a modal window and passes what the user does back to it. Widgets and
 * menu actions are made from the model's controls and items and kept by name; connecting the
 * signals looks them up there, so both must be made first. Events go through forward, which runs a
 * procedure of the model, redraws, and ends the window once the model is closed. The answer is
 * read from the model.
 */
#include "widgets/cwiat_dialog.h"

#include "widgets/control_rendering.h"
#include "widgets/control_widgets.h"
#include "widgets/menus.h"
#include "widgets/message_box.h"

#include <QAction>
#include <QFontInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QVBoxLayout>

namespace vedalin::qt {

CwiatDialog::CwiatDialog(Cwiat& dialog, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      dialog_(dialog), twips_(screenDpi()) {
    setModal(true);
    menu_bar_ = new QMenuBar(this);
    surface_ = new QWidget(this);
    surface_->setAutoFillBackground(true);
    const Geometry& size = dialog_.screen().form.geometry;
    surface_->setFixedSize(twips_.toPixels(size.width), twips_.toPixels(size.height));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menu_bar_);
    layout->addWidget(surface_);
    // The dialog is as large as the menu bar and the controls' area, no more.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    createWidgets();
    createMenus();
    connectEvents();
    render();
}

void CwiatDialog::createWidgets() {
    for (const Control* control : dialog_.screen().controls()) {
        QWidget* widget = createControlWidget(*control, surface_);
        // The range is set before connectEvents runs, so a value change it causes does not reach
        // the model.
        if (auto* slider = qobject_cast<QSlider*>(widget)) {
            // A colour component.
            slider->setRange(0, sliderMaximum);
        }
        widget->setObjectName(control->name);
        widgets_.insert(control->name, widget);
    }
}

void CwiatDialog::createMenus() {
    actions_ = buildMenus(menu_bar_, dialog_.screen().menus(), this).actions;
}

void CwiatDialog::connectEvents() {
    CwiatScreen& screen = dialog_.screen();
    for (int r = 0; r < int(screen.Slider1.size()); ++r) {
        auto* slider = static_cast<QSlider*>(widgets_.value(screen.Slider1[r].name));
        connect(slider, &QSlider::valueChanged, this, [this, r](int value) {
            // Slider1_Scroll takes no argument, so the new value must be in the model before it
            // runs.
            dialog_.screen().Slider1[r].value = value;
            forward([this] { dialog_.Slider1_Scroll(); });
        });
    }
    for (int k = 0; k < int(screen.Option1.size()); ++k) {
        auto* option = static_cast<QRadioButton*>(widgets_.value(screen.Option1[k].name));
        // clicked follows the user's press and not setChecked, so checking an option from code
        // does not run the procedure.
        connect(option, &QRadioButton::clicked, this,
                [this, k] { forward([this, k] { dialog_.Option1_Click(k); }); });
    }
    for (int i = 0; i < int(screen.List_font.size()); ++i) {
        auto* list = static_cast<QListWidget*>(widgets_.value(screen.List_font[i].name));
        connect(list, &QListWidget::currentRowChanged, this, [this, i](int row) {
            // The row is -1 when the list has no current item, and selected then becomes -1.
            dialog_.screen().List_font[i].selected = row;
            forward([this, i] { dialog_.List_font_Click(i); });
        });
    }
    connect(actions_.value(screen.mnu_zapis.name), &QAction::triggered, this,
            [this] { forward([this] { dialog_.mnu_zapis_Click(); }); });
    connect(actions_.value(screen.mnu_Otkaz.name), &QAction::triggered, this,
            [this] { forward([this] { dialog_.mnu_Otkaz_Click(); }); });
}

void CwiatDialog::forward(const std::function<void()>& procedure) {
    if (!dialog_.closed()) {
        procedure();
        render();
    }
    // Tested anew because the procedure may have closed the model. If it was closed before, the
    // procedure is skipped and the window still ends here.
    if (dialog_.closed()) {
        done(dialog_.accepted() ? Accepted : Rejected);
    }
}

void CwiatDialog::reject() {
    // QDialog comes here on Esc and on a close request. QDialog::reject is not called: the window
    // stays open unless the model is closed afterwards.
    forward([this] { dialog_.closeButtonClicked(); });
}

void CwiatDialog::showEvent(QShowEvent* event) {
    // The base call may place the dialog itself, so the move has to follow it.
    QDialog::showEvent(event);
    placeInTheMiddle(this);
}

void CwiatDialog::render() {
    const CwiatScreen& screen = dialog_.screen();
    drawn_.draw(this, surface_, surface_, screen.form, screen.controls(),
                [this](const Control& c, const Control* before) { renderControl(c, before); });
}

void CwiatDialog::renderControl(const Control& c, const Control* before) {
    // The qualifier is needed: the member of the same name hides the free function here.
    qt::renderControl(widgets_.value(c.name), c, before, twips_, dialog_.screen().form.font,
                      ReadOnlyBoxes::AsQtMakesThem);
}

bool runCwiatDialog(Cwiat& dialog, QWidget* parent) {
    if (!dialog.closed()) {
        // In the middle of the main window, as the boxes stand.
        CwiatDialog window(dialog, parent);
        window.exec();
    }
    return dialog.accepted();
}

double receivedFontSize(const FontModel& font) {
    // QFontInfo describes the font the system matched, while QFont would repeat the size asked
    // for.
    return QFontInfo(toQFont(font)).pointSizeF();
}

QString resolvedFontFamily(const QString& name) {
    return QFontInfo(QFont(name)).family();
}

} // namespace vedalin::qt
