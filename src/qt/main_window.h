#pragma once

#include "app/test_nach.h"
#include "drawn_screen.h"
#include "flash_overlay.h"
#include "menu_keys.h"
#include "twips.h"

#include <QHash>
#include <QMainWindow>
#include <vector>

class QAction;
class QKeyEvent;
class QMenu;

namespace vedalin::qt {

class QtHost;

// Draws the engine's screen model with one widget per control and forwards
// every event to the engine procedure of the same name. It decides nothing.
class MainWindow : public QMainWindow {
public:
    // host: the platform host the engine talks to, when it is the Qt one; it
    // gets this window as the parent of its boxes and for the help menu.
    MainWindow(Test_Nach& engine, QtHost* host, QWidget* parent = nullptr);

    // Runs the engine's start-up inside the window's guard, so that nothing
    // (a signal) starts another procedure while its message boxes are open.
    void load();
    // Brings every widget in line with the model.
    void render();
    // The operating system asks the program to end: handled as a confirmed
    // "Изход" once no procedure is running; an open box is closed first, and
    // no box waits after it.
    void requestEnd();
    // A tick of one of the window's timers, as the host delivers it, also
    // while a box is open (the engine decides how far it goes then).
    void tick(TimerId timer);
    FlashOverlay* flashOverlay() const { return flash_; }
    // Shows the window maximised, filling the available area of its screen
    // also where no window manager maximises it.
    void showFilled();

    QWidget* widget(const QString& control_name) const { return widgets_.value(control_name); }
    QAction* action(const QString& menu_name) const { return actions_.value(menu_name); }
    QMenu* helpMenu() const { return help_menu_; }
    const Twips& twips() const { return twips_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    // A window manager that offers minimise despite the frame's hints: the
    // test window comes back at once, filling the screen with the keyboard.
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createWidgets();
    void createMenus();
    void connectEvents();
    // The Tab cycle in the order the controls stand on the screen.
    void orderTabStops();
    // Runs one engine procedure and draws its result; ends the program when
    // the procedure ended it.
    void forward(const std::function<void()>& procedure);
    void renderControl(const Control& control, const Control* before);
    // Every menu item when first, else those that changed.
    void renderMenus(bool first);
    bool keyPressed(QWidget* target, QKeyEvent* key);

    Test_Nach& engine_;
    QtHost* host_ = nullptr;
    Twips twips_;
    QWidget* surface_ = nullptr;
    QMenu* help_menu_ = nullptr;
    MenuKeys* menu_keys_ = nullptr;
    QHash<QString, QWidget*> widgets_;
    QHash<QString, QAction*> actions_;
    QList<QWidget*> answer_viewports_;   // Text_otg(1..6), slot k at k - 1
    QList<QWidget*> registration_boxes_; // name, number, class
    FlashOverlay* flash_ = nullptr;
    DrawnScreen drawn_;
    std::vector<MenuItem> drawn_menus_;
    bool in_procedure_ = false;
    bool end_requested_ = false;
};

} // namespace vedalin::qt
