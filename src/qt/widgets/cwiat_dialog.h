#pragma once

#include "presentation/cwiat.h"
#include "widgets/drawn_screen.h"
#include "widgets/twips.h"

#include <QDialog>
#include <QHash>
#include <functional>
#include <vector>

class QAction;
class QMenuBar;

namespace vedalin::qt {

// Draws the colour and font dialog's model with one widget per control and
// forwards every event to the dialog's procedure of the same name. Once the
// model says the dialog is closed it ends, accepted after "Запис". It decides
// nothing.
class CwiatDialog : public QDialog {
public:
    // dialog: loaded (Form_Load has run); it must outlive this window.
    explicit CwiatDialog(Cwiat& dialog, QWidget* parent = nullptr);

    // Brings every widget in line with the model, touching only what changed
    // since the last drawing.
    void render();

    QWidget* widget(const QString& control_name) const { return widgets_.value(control_name); }
    QAction* action(const QString& menu_name) const { return actions_.value(menu_name); }
    // The area that holds the controls, below the menu bar.
    QWidget* surface() const { return surface_; }
    const Twips& twips() const { return twips_; }

    // The close button and Esc leave the dialog as "Отказ" does.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void createWidgets();
    void createMenus();
    void connectEvents();
    // Runs one procedure of the dialog and draws its result; ends the window
    // when the procedure closed the dialog.
    void forward(const std::function<void()>& procedure);
    void renderControl(const Control& control, const Control* before);

    Cwiat& dialog_;
    Twips twips_;
    QMenuBar* menu_bar_ = nullptr;
    QWidget* surface_ = nullptr;
    QHash<QString, QWidget*> widgets_;
    QHash<QString, QAction*> actions_;
    DrawnScreen drawn_;
};

// Runs the loaded dialog modally until its model says it is closed; true when
// it closed with "Запис".
bool runCwiatDialog(Cwiat& dialog, QWidget* parent);

// What the dialog asks of the platform about fonts (for Cwiat's constructor):
// the size a font really got for the size asked, and the family drawn for a
// name.
double receivedFontSize(const FontModel& font);
QString resolvedFontFamily(const QString& name);

} // namespace vedalin::qt
