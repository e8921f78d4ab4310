#include "app/main_window.h"

#include "app/qt_host.h"
#include "presentation/controls.h"
#include "widgets/control_rendering.h"
#include "widgets/control_widgets.h"
#include "widgets/cwiat_dialog.h"
#include "widgets/menus.h"
#include "widgets/message_box.h"
#include "widgets/picture_box.h"
#include "widgets/shape_widget.h"
#include "widgets/spoken.h"
#include "widgets/window_frame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <functional>
#include <utility>

namespace vedalin::qt {

MainWindow::MainWindow(Test_Nach& engine, QtHost* host, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      engine_(engine), host_(host), twips_(screenDpi()) {
    screen_reader_ = QAccessible::isActive();
    QAccessible::installActivationObserver(this);
    surface_ = new QWidget(this);
    surface_->setAutoFillBackground(true);
    setCentralWidget(surface_);
    createTimers();
    if (host != nullptr) {
        host->attachWindow(this);
    }
}

MainWindow::~MainWindow() {
    QAccessible::removeActivationObserver(this);
    if (host_ != nullptr) {
        host_->attachWindow(nullptr);
    }
}

void MainWindow::createTimers() {
    timer1_ = std::make_unique<QTimer>();
    timer2_ = std::make_unique<QTimer>();
    for (auto [timer, id] :
         {std::pair{timer1_.get(), TimerId::Timer1}, std::pair{timer2_.get(), TimerId::Timer2}}) {
        // Ticks go out with the precision the reveal's few milliseconds need.
        timer->setTimerType(Qt::PreciseTimer);
        // A tick goes out from an event of its own, not from inside the
        // timer's activation: a timer does not fire again while its own
        // handler waits, and the handler may wait in a box (the time-out
        // question) while time goes on. A tick queued before the timer was
        // stopped is dropped. (Init-captures: clang before 16 cannot capture
        // a structured binding by name.)
        QObject::connect(timer, &QTimer::timeout, timer, [this, timer = timer, id = id] {
            QMetaObject::invokeMethod(
                timer,
                [this, timer, id] {
                    if (timer->isActive()) {
                        tick(id);
                    }
                },
                Qt::QueuedConnection);
        });
    }
}

void MainWindow::runTimer(TimerId id, int interval) {
    QTimer* timer = id == TimerId::Timer1 ? timer1_.get() : timer2_.get();
    if (interval <= 0) {
        timer->stop();
    } else {
        timer->start(interval);
    }
}

void MainWindow::flashPoints(const std::vector<FlashPoint>& points, int pen_width) {
    flash_->flash(points, pen_width, twips_.pixelsPerTwip());
}

MessageButton MainWindow::messageBox(const QString& text, const QString& title, BoxStyle style) {
    render();
    return showMessageBox(this, text, title, style);
}

void MainWindow::closeOpenBox() {
    closeActiveBox();
}

void MainWindow::runColourDialog(Cwiat& dialog) {
    render();
    runCwiatDialog(dialog, this);
}

void MainWindow::popupHelpMenu() {
    help_menu_->popup(QCursor::pos());
}

void MainWindow::build() {
    holding_ = true;
    drawn_.drawForm(this, surface_, this, engine_.screen().form);
    createMenus();
    // The size the window will be shown at (showFilled) goes to the engine
    // before any control is made, so that each is made at its place.
    if (const QScreen* screen = this->screen()) {
        setGeometry(screen->availableGeometry());
    }
    layout()->activate();
    client_size_ = surface_->size();
    const QSizeF client = clientTwips(client_size_);
    const bool in_procedure = std::exchange(in_procedure_, true);
    engine_.Form_Resize(float(client.width()), float(client.height()));
    in_procedure_ = in_procedure;
    // Each control's widget, at its place in its font and colours; the Tab
    // cycle through them as Qt makes them (the boxes that can only be read
    // leave it as they are drawn); then the first drawing of the model gives
    // them what they show.
    const FontModel& window_font = engine_.screen().form.font;
    for (const Control* c : engine_.screen().controls()) {
        QWidget* parent = c->container.isEmpty() ? surface_ : widgets_.value(c->container);
        if (auto* box = dynamic_cast<PictureBox*>(parent)) {
            parent = box->inner();
        }
        QWidget* widget = nullptr;
        if (c == &engine_.screen().Picture_T) {
            widget = new PictureBox(engine_.content(), parent);
            renderPlacementAndLook(widget, *c, nullptr, twips_, window_font);
        } else {
            widget = makeControl(*c, parent, twips_, window_font);
        }
        widget->setObjectName(c->name);
        widgets_.insert(c->name, widget);
    }
    made_ = true;
    holding_ = false;
    // The question box takes the keyboard for a screen reader; Tab goes on
    // from it, as from any control.
    static_cast<QPlainTextEdit*>(widgets_.value(engine_.screen().Text_otg[QuestionBox].name))
        ->setTabChangesFocus(true);
    orderTabStops();
    render();
    flash_ = new FlashOverlay(surface_);
    announcer_ = new Announcer(surface_);
    connectEvents();
}

void MainWindow::resizeClient(QSize size) {
    if (size == client_size_) {
        return;
    }
    client_size_ = size;
    const QSizeF client = clientTwips(size);
    forward([this, client] { engine_.Form_Resize(float(client.width()), float(client.height())); });
}

QSizeF MainWindow::clientTwips(QSize size) const {
    const double twips_per_pixel = twipsPerInch / twips_.dpi();
    return {size.width() * twips_per_pixel, size.height() * twips_per_pixel};
}

void MainWindow::createMenus() {
    const Menus built = buildMenus(menuBar(), engine_.screen().menus(), this);
    actions_ = built.actions;
    help_menu_ = built.menus.value(QStringLiteral("mnu_help"));
    menu_keys_ = new MenuKeys(menuBar());
}

void MainWindow::connectEvents() {
    const QHash<QString, void (Test_Nach::*)()> menu_handlers = {
        {QStringLiteral("mnuKrajtest"), &Test_Nach::mnuKrajtest_Click},
        {QStringLiteral("mnu_cwiat_fint"), &Test_Nach::mnu_cwiat_fint_Click},
        {QStringLiteral("mnu_help_Za_Test"), &Test_Nach::mnu_help_Za_Test_Click},
        {QStringLiteral("mnu_Test_Dis_Otgowori0"), &Test_Nach::mnu_Test_Dis_Otgowori0_Click},
        {QStringLiteral("mnu_help_Ochakw_rez"), &Test_Nach::mnu_help_Ochakw_rez_Click},
        {QStringLiteral("mnu_help_dopuln_pomosh"), &Test_Nach::mnu_help_dopuln_pomosh_Click},
        {QStringLiteral("mnu_help_dopuln_wypros"), &Test_Nach::mnu_help_dopuln_wypros_Click},
        {QStringLiteral("mnu_Test_Dis_OtgoworiN"), &Test_Nach::mnu_Test_Dis_OtgoworiN_Click},
        {QStringLiteral("mnu_help_dopuln_pomoshN"), &Test_Nach::mnu_help_dopuln_pomoshN_Click},
    };
    // The handlers are called through std::invoke: gcc 12's -fsanitize=vptr
    // takes a lambda's captured `this` for null where the lambda itself calls
    // through a member-function pointer, and its build crashed on "Изход".
    for (auto it = menu_handlers.begin(); it != menu_handlers.end(); ++it) {
        const auto handler = it.value();
        connect(actions_.value(it.key()), &QAction::triggered, this,
                [this, handler] { forward([this, handler] { std::invoke(handler, engine_); }); });
    }
    const ScreenModel& screen = engine_.screen();
    for (int i = 0; i < int(screen.cmdTest.size()); ++i) {
        auto* button = static_cast<QPushButton*>(widgets_.value(screen.cmdTest[i].name));
        // Enter on the focused button presses it, as Space does.
        button->setAutoDefault(true);
        connect(button, &QPushButton::clicked, this, [this, i, button] {
            const bool second_of_double = double_clicked_ == button;
            double_clicked_ = nullptr;
            if (second_of_double) {
                forward([this, i] { engine_.cmdTest_DblClick(i); });
            } else {
                forward([this, i] { engine_.cmdTest_Click(i); });
            }
        });
        command_buttons_ << button;
    }
    for (int k = 1; k < int(screen.Otgowor.size()); ++k) {
        auto* option = static_cast<QRadioButton*>(widgets_.value(screen.Otgowor[k].name));
        connect(option, &QRadioButton::clicked, this,
                [this, k] { forward([this, k] { engine_.Otgowor_Click(k); }); });
    }
    // What the student types goes into the model as it is typed, so every
    // procedure sees it.
    auto* name = static_cast<QLineEdit*>(widgets_.value(screen.Text_Dru[NameBox].name));
    connect(name, &QLineEdit::textEdited, this,
            [this](const QString& text) { engine_.screen().Text_Dru[NameBox].text = text; });
    for (int i = 0; i < int(screen.klas.size()); ++i) {
        auto* combo = static_cast<QComboBox*>(widgets_.value(screen.klas[i].name));
        connect(combo, &QComboBox::editTextChanged, this,
                [this, i](const QString& text) { engine_.screen().klas[i].text = text; });
    }
    auto* picture = static_cast<PictureBox*>(widgets_.value(screen.Picture_T.name));
    picture->setClickHandler([this] { forward([this] { engine_.Picture_T_Click(); }); });
    picture->setScrollBars(static_cast<QScrollBar*>(widgets_.value(screen.HScroll_T.name)),
                           static_cast<QScrollBar*>(widgets_.value(screen.VScroll_T.name)));
    const struct {
        const Control& bar;
        void (Test_Nach::*change)();
        void (Test_Nach::*scroll)();
        Control ScreenModel::*model;
    } bars[] = {{screen.HScroll_T, &Test_Nach::HScroll_T_Change, &Test_Nach::HScroll_T_Scroll,
                 &ScreenModel::HScroll_T},
                {screen.VScroll_T, &Test_Nach::VScroll_T_Change, &Test_Nach::VScroll_T_Scroll,
                 &ScreenModel::VScroll_T}};
    for (const auto& b : bars) {
        auto* bar = static_cast<QScrollBar*>(widgets_.value(b.bar.name));
        const auto model = b.model;
        const auto change = b.change;
        const auto scroll = b.scroll;
        // Dragging the thumb repaints as it moves; a step or a page at once.
        connect(bar, &QScrollBar::valueChanged, this, [this, model, change, scroll, bar](int v) {
            (engine_.screen().*model).value = v;
            const auto handler = bar->isSliderDown() ? scroll : change;
            forward([this, handler] { std::invoke(handler, engine_); });
        });
    }
    surface_->installEventFilter(this);
    // Keys reach the window's logic from wherever the keyboard is; a click on
    // an answer's text chooses it.
    installEventFilter(this);
    for (QWidget* widget : std::as_const(widgets_)) {
        widget->installEventFilter(this);
    }
    for (int k = 1; k < int(screen.Otgowor.size()); ++k) {
        auto* box = static_cast<QPlainTextEdit*>(widgets_.value(screen.Text_otg[k].name));
        box->viewport()->installEventFilter(this);
        answer_viewports_ << box->viewport();
    }
    registration_boxes_ = {name, widgets_.value(screen.klas[NumberBox].name),
                           widgets_.value(screen.klas[ClassNameBox].name)};
}

void MainWindow::orderTabStops() {
    // As the controls stand in the design, wherever the layout has put them
    // since.
    const ScreenModel design = designScreen();
    const std::vector<const Control*> order = design.tabOrder();
    for (size_t i = 1; i < order.size(); ++i) {
        setTabOrder(widgets_.value(order[i - 1]->name), widgets_.value(order[i]->name));
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == surface_ && event->type() == QEvent::Resize) {
        resizeClient(static_cast<QResizeEvent*>(event)->size());
        return false;
    }
    if (watched == surface_ && event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        const int button = press->button() == Qt::LeftButton    ? LeftMouseButton
                           : press->button() == Qt::RightButton ? RightMouseButton
                                                                : MiddleMouseButton;
        forward([this, button] { engine_.Form_MouseDown(button); });
        return true;
    }
    if (command_buttons_.contains(watched)) {
        // A press is a click of its own until the window system reports it
        // as the second of a double click (it does so after the press); the
        // release clicks, and what it reported is forgotten after it.
        if (event->type() == QEvent::MouseButtonPress) {
            double_clicked_ = nullptr;
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            double_clicked_ = static_cast<QWidget*>(watched);
        } else if (event->type() == QEvent::MouseButtonRelease) {
            QTimer::singleShot(0, this, [this] { double_clicked_ = nullptr; });
        }
    }
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        const int k = answer_viewports_.indexOf(static_cast<QWidget*>(watched)) + 1;
        if (k > 0) {
            forward([this, k] { engine_.Text_otg_Click(k); });
        }
    }
    if (event->type() == QEvent::KeyPress) {
        return keyPressed(static_cast<QWidget*>(watched), static_cast<QKeyEvent*>(event));
    }
    return QMainWindow::eventFilter(watched, event);
}

bool MainWindow::keyPressed(QWidget* target, QKeyEvent* key) {
    // The menus are reached from everywhere, the registration boxes too.
    if (menu_keys_->keyPressed(*key)) {
        return true;
    }
    // What the student types into the registration boxes stays there.
    for (QWidget* box : registration_boxes_) {
        if (box->isEnabled() && (target == box || box->isAncestorOf(target))) {
            return false;
        }
    }
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    const bool alt = modifiers == Qt::AltModifier;
    if (key->key() == Qt::Key_PageDown || (alt && key->key() == Qt::Key_Right)) {
        forward([this] { engine_.moveByKey(true); });
        return true;
    }
    if (key->key() == Qt::Key_PageUp || (alt && key->key() == Qt::Key_Left)) {
        forward([this] { engine_.moveByKey(false); });
        return true;
    }
    const QString text = key->text();
    if (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier) {
        if (text.size() == 1 && text[0].isLetterOrNumber()) {
            const QChar typed = text[0];
            const auto chosen = [this] {
                int k = 0;
                for (int i = 1; i < int(engine_.screen().Otgowor.size()); ++i) {
                    k = engine_.screen().Otgowor[i].checked ? i : k;
                }
                return k;
            };
            const int before = chosen();
            forward([this, typed] { engine_.answerByKey(typed); });
            // The answer chosen by its key takes the keyboard, so that a
            // screen reader says which it is and that it is chosen.
            const int now = chosen();
            if (screen_reader_ && now != 0 && now != before && !engine_.ended()) {
                widgets_.value(engine_.screen().Otgowor[now].name)->setFocus(Qt::OtherFocusReason);
            }
            return true;
        }
    }
    return false;
}

void MainWindow::forward(const std::function<void()>& procedure) {
    // A message box runs its own event loop inside a procedure; nothing that
    // reaches the window meanwhile (a close request) may start another one.
    if (engine_.ended() || in_procedure_) {
        return;
    }
    in_procedure_ = true;
    procedure();
    in_procedure_ = false;
    render();
    if (end_requested_ && !engine_.ended()) {
        end_requested_ = false;
        forward([this] { engine_.leaveOnSignal(); });
        return;
    }
    if (engine_.ended()) {
        close();
    }
}

void MainWindow::tick(TimerId timer) {
    if (engine_.ended()) {
        return;
    }
    const auto procedure = [this, timer] {
        if (timer == TimerId::Timer1) {
            engine_.Timer1_Timer();
        } else {
            engine_.Timer2_Timer();
        }
    };
    if (in_procedure_) {
        // A box or the colour dialog is open: time goes on, and the engine
        // takes the tick as far as it may go then; the window shows it at
        // once under the box.
        procedure();
        render();
        return;
    }
    forward(procedure);
}

void MainWindow::load() {
    holding_ = true;
    in_procedure_ = true;
    engine_.Form_Load();
    in_procedure_ = false;
    if (end_requested_ && !engine_.ended()) {
        end_requested_ = false;
        engine_.leaveOnSignal();
    }
    holding_ = false;
    // A start-up that ended the program shows nothing.
    if (!engine_.ended()) {
        render();
    }
}

void MainWindow::requestEnd() {
    if (engine_.ended()) {
        return;
    }
    if (host_ != nullptr) {
        host_->noteEndRequest();
    }
    if (!in_procedure_) {
        forward([this] { engine_.leaveOnSignal(); });
        return;
    }
    // A box is waiting: it is answered as Escape would (No, or OK), and the
    // end follows once its procedure has returned.
    end_requested_ = true;
    closeActiveBox();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A close request from the window manager leaves the test the way the
    // menu "Изход" does: only after the student confirms.
    if (!engine_.ended()) {
        forward([this] { engine_.mnuKrajtest_Click(); });
    }
    if (engine_.ended()) {
        event->accept();
    } else {
        event->ignore();
    }
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !isMinimized() || engine_.ended()) {
        return;
    }
    // Once the window system has finished minimising: with no taskbar the
    // student could not get it back, and a restart is refused.
    QTimer::singleShot(0, this, [this] {
        if (!isMinimized()) {
            return;
        }
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
        show();
        raise();
        activateWindow();
    });
}

void MainWindow::showFilled() {
    // A window over an engine loaded without it is made now.
    render();
    if (const QScreen* screen = this->screen()) {
        setGeometry(screen->availableGeometry());
    }
    showMaximized();
    fixWindowFrameWhenShown(this);
    // The student starts by typing the name.
    QWidget* name = widgets_.value(engine_.screen().Text_Dru[NameBox].name);
    if (name->isEnabled()) {
        activateWindow();
        name->setFocus(Qt::OtherFocusReason);
    }
}

void MainWindow::render() {
    if (!made_) {
        if (!holding_) {
            build();
        }
        return;
    }
    const ScreenModel& screen = engine_.screen();
    const bool first = !drawn_.drawnOnce();
    drawn_.draw(this, surface_, this, screen.form, screen.controls(),
                [this](const Control& c, const Control* before) { renderControl(c, before); });
    // What the picture box shows is not a control's own; it redraws only when
    // it changed.
    static_cast<PictureBox*>(widgets_.value(screen.Picture_T.name))
        ->setContent(screen.Picture_T_content, twips_.pixelsPerTwip());
    renderMenus(first);
    tellChanges(first);
}

void MainWindow::tellChanges(bool first) {
    const ScreenModel& screen = engine_.screen();
    const Control& question = screen.Text_otg[QuestionBox];
    const QString shown = question.accessibleName + u'\n' + question.text;
    if (shown != told_question_) {
        told_question_ = shown;
        if (!first) {
            questionShown();
        }
    }
    const Control& time = screen.Label1[TimeDisplay];
    const QString warning = time.visible ? time.accessibleDescription : QString();
    if (warning != told_warning_) {
        told_warning_ = warning;
        if (!warning.isEmpty()) {
            announcer_->announce(warning);
        }
    }
}

void MainWindow::questionShown() {
    if (!screen_reader_) {
        return;
    }
    QWidget* box = widgets_.value(engine_.screen().Text_otg[QuestionBox].name);
    if (!box->isVisible()) {
        return;
    }
    // The box shows no cue of the keyboard (it is not in the Tab cycle, and
    // Tab goes on from it to the answers). Where it has the keyboard already
    // the reader is told again that it is there, with its new name and text.
    if (box->hasFocus()) {
        if (QApplication::activeModalWidget() == nullptr) {
            QAccessibleEvent focus(box, QAccessible::Focus);
            QAccessible::updateAccessibility(&focus);
        }
        return;
    }
    box->setFocus(Qt::OtherFocusReason);
}

void MainWindow::renderMenus(bool first) {
    const auto menus = engine_.screen().menus();
    drawn_menus_.resize(menus.size());
    for (size_t i = 0; i < menus.size(); ++i) {
        const MenuItem& item = *menus[i];
        if (!first && drawn_menus_[i] == item) {
            continue;
        }
        renderMenuItem(actions_.value(item.name), item);
        drawn_menus_[i] = item;
    }
}

void MainWindow::renderControl(const Control& c, const Control* before) {
    QWidget* widget = widgets_.value(c.name);
    if (before == nullptr) {
        // Made with its place, font and colours.
        renderContent(widget, c, nullptr, twips_, ReadOnlyBoxes::TakeNoKeyboard);
    } else {
        qt::renderControl(widget, c, before, twips_, engine_.screen().form.font,
                          ReadOnlyBoxes::TakeNoKeyboard);
    }
    if (before == nullptr || before->cursor != c.cursor) {
        widget->setCursor(c.cursor == Cursor::NoDrop ? Qt::ForbiddenCursor : Qt::ArrowCursor);
    }
}

} // namespace vedalin::qt
