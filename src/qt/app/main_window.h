#pragma once

#include "app/flash_overlay.h"
#include "widgets/drawn_screen.h"
#include "widgets/menu_keys.h"
#include "widgets/twips.h"
#include "window/host.h"
#include "window/main_form.h"

#include <QAccessible>
#include <QHash>
#include <QMainWindow>
#include <QSize>
#include <memory>
#include <vector>

class QAction;
class QKeyEvent;
class QMenu;
class QTimer;

namespace vedalin::qt {

class Announcer;
class QtHost;

// Draws the engine's screen model with one widget per control and forwards
// every event to the engine procedure of the same name. It decides nothing.
// It is the window the engine asks for its boxes, timers, flash, help menu
// and colour dialog (WindowPort), through the production host.
//
// While a screen reader listens (Qt's accessibility is active), it also
// tells what changed that a student who cannot see the screen would have to
// hunt for: after each move the keyboard goes to the question box (which
// shows no cue of it), so the reader reads the new question; an answer
// chosen by its key takes the keyboard; the time running low is announced.
// Without one the keyboard stays where the student left it.
class MainWindow : public QMainWindow, public WindowPort, public QAccessible::ActivationObserver {
public:
    // host: the platform host the engine talks to, when it is the Qt one; the
    // window attaches itself to it (and detaches when it goes). Without it
    // the engine's host answers for the window (a scripted one in tests).
    // The window's controls are made when it first draws the model: after
    // load, or at the first render or showFilled of a window over an engine
    // loaded without it.
    MainWindow(Test_Nach& engine, QtHost* host, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Runs the engine's start-up inside the window's guard, so that nothing
    // (a signal) starts another procedure while its message boxes are open;
    // then makes the window from what the model then holds, each widget once,
    // in its final state, laid out for the screen it will fill. Nothing is
    // drawn while the start-up runs (the window is not on the screen yet).
    void load();
    // Brings every widget in line with the model.
    void render();
    // The operating system asks the program to end: handled as a confirmed
    // "Изход" once no procedure is running; an open box is closed first, and
    // no box waits after it.
    void requestEnd();
    // A tick of one of the window's timers, also while a box is open (the
    // engine decides how far it goes then).
    virtual void tick(TimerId timer);

    // What the engine asks of the window. Each box and the colour dialog
    // stands over the window, which first shows what the model holds (the
    // second that fell due) under it.
    MessageButton messageBox(const QString& text, const QString& title, BoxStyle style) override;
    void closeOpenBox() override;
    void runColourDialog(Cwiat& dialog) override;
    void popupHelpMenu() override;
    void runTimer(TimerId timer, int interval) override;
    void flashPoints(const std::vector<FlashPoint>& points, int pen_width) override;

    FlashOverlay* flashOverlay() const { return flash_; }
    const Announcer* announcer() const { return announcer_; }
    void accessibilityActiveChanged(bool active) override { screen_reader_ = active; }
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
    // Makes the window from the model: the caption, colours and font of the
    // window first (what every widget in it inherits), the menus, the layout
    // for the size it will be shown at, then each control's widget as the
    // model has it, then the connections of its events.
    void build();
    // The client area's size goes to the engine, once for each new size.
    void resizeClient(QSize size);
    QSizeF clientTwips(QSize size) const;
    void createTimers();
    void createMenus();
    void connectEvents();
    // The Tab cycle in the order the controls stand on the design's screen.
    void orderTabStops();
    // Runs one engine procedure and draws its result; ends the program when
    // the procedure ended it.
    void forward(const std::function<void()>& procedure);
    // Draws what changed of one control; on the first drawing (its widget
    // made at its place, in its font and colours) what it shows.
    void renderControl(const Control& control, const Control* before);
    // Every menu item when first, else those that changed.
    void renderMenus(bool first);
    bool keyPressed(QWidget* target, QKeyEvent* key);
    // What the drawing just changed, told to a screen reader: another
    // question on screen, the time running low.
    void tellChanges(bool first);
    void questionShown();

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
    QList<QWidget*> command_buttons_;    // cmdTest(0..5), button i at i
    // The button whose press now is the second of a double click, as the
    // window system tells it; its click goes to cmdTest_DblClick.
    QWidget* double_clicked_ = nullptr;
    FlashOverlay* flash_ = nullptr;
    Announcer* announcer_ = nullptr;
    // A screen reader listens; what the window last told it.
    bool screen_reader_ = false;
    QString told_question_;
    QString told_warning_;
    std::unique_ptr<QTimer> timer1_;
    std::unique_ptr<QTimer> timer2_;
    DrawnScreen drawn_;
    std::vector<MenuItem> drawn_menus_;
    bool in_procedure_ = false;
    bool end_requested_ = false;
    // The widgets have been made (build).
    bool made_ = false;
    // The start-up, or the making of the window, is running: nothing is
    // drawn meanwhile (a box then stands alone).
    bool holding_ = false;
    // The client size the engine last heard of.
    QSize client_size_;
};

} // namespace vedalin::qt
