// The yardstick for the program's start-up: a plain Qt main window with the
// same widgets as the program's, up to its first paint. One widget per control
// of the design screen, of the class the program's window uses for it, made
// with the same settings, in the same parent, at the same pixel rectangle,
// with the design texts and visibility; the same menus. What it leaves out is
// what the program adds on top: its application settings, the content, the
// engine, fonts, colours, tooltips and pictures.

#include "app/screen_model.h"
#include "first_paint.h"
#include "twips.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <algorithm>

namespace {

using vedalin::Control;
using vedalin::ControlKind;

// A shape of the window: a widget that paints a filled rectangle.
class PaintedShape : public QWidget {
public:
    explicit PaintedShape(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(Qt::black);
        painter.setBrush(Qt::gray);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

QWidget* createWidget(const Control& control, QWidget* parent) {
    switch (control.kind) {
    case ControlKind::TextBox:
        if (control.multiLine) {
            auto* box = new QPlainTextEdit(parent);
            box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
            box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            box->setPlainText(control.text);
            return box;
        }
        return new QLineEdit(control.text, parent);
    case ControlKind::OptionButton: {
        auto* button = new QRadioButton(parent);
        button->setAutoExclusive(false);
        return button;
    }
    case ControlKind::Frame: {
        auto* frame = new QFrame(parent);
        frame->setFrameShape(QFrame::NoFrame);
        return frame;
    }
    case ControlKind::CommandButton:
    case ControlKind::PictureButton:
        return new QPushButton(control.text, parent);
    case ControlKind::ComboBox: {
        auto* combo = new QComboBox(parent);
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->addItems(control.items);
        combo->setEditText(control.text);
        return combo;
    }
    case ControlKind::Label:
        return new QLabel(control.text, parent);
    case ControlKind::Shape:
        return new PaintedShape(parent);
    case ControlKind::PictureBox: {
        auto* box = new QFrame(parent);
        box->setFrameShape(QFrame::Box);
        return box;
    }
    case ControlKind::HScrollBar:
        return new QScrollBar(Qt::Horizontal, parent);
    case ControlKind::VScrollBar:
        return new QScrollBar(Qt::Vertical, parent);
    case ControlKind::Slider:
    case ControlKind::ListBox:
        break; // the window has none
    }
    return new QWidget(parent);
}

void createMenus(const vedalin::ScreenModel& screen, QMainWindow& window) {
    QHash<QString, QMenu*> submenus;
    const auto menus = screen.menus();
    for (const vedalin::MenuItem* item : menus) {
        const bool has_children =
            std::any_of(menus.begin(), menus.end(),
                        [&](const vedalin::MenuItem* m) { return m->parent == item->name; });
        QAction* action = nullptr;
        if (has_children) {
            QMenu* submenu = new QMenu(item->caption, &window);
            submenus.insert(item->name, submenu);
            action = submenu->menuAction();
        } else {
            action = new QAction(item->caption, &window);
        }
        action->setVisible(item->visible);
        action->setEnabled(item->enabled);
        if (item->parent.isEmpty()) {
            window.menuBar()->addAction(action);
        } else {
            submenus.value(item->parent)->addAction(action);
        }
    }
}

} // namespace

int main(int argc, char* argv[]) {
    const vedalin::bench::LaunchClock clock = vedalin::bench::LaunchClock::ofThisProcess();
    vedalin::bench::PhaseLog phases(clock);
    phases.mark("main");
    QApplication app(argc, argv);
    phases.mark("QApplication");

    const vedalin::ScreenModel screen = vedalin::designScreen();
    const QScreen* primary = QGuiApplication::primaryScreen();
    const vedalin::qt::Twips twips(primary != nullptr ? primary->logicalDotsPerInchX() : 96.0);

    phases.mark("designScreen");

    QMainWindow window(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* surface = new QWidget(&window);
    surface->setAutoFillBackground(true);
    window.setCentralWidget(surface);
    QHash<QString, QWidget*> widgets;
    for (const Control* control : screen.controls()) {
        QWidget* parent =
            control->container.isEmpty() ? surface : widgets.value(control->container);
        QWidget* widget = createWidget(*control, parent);
        widget->setObjectName(control->name);
        widget->setGeometry(twips.toPixels(control->geometry));
        widget->setVisible(control->visible);
        widgets.insert(control->name, widget);
    }
    createMenus(screen, window);
    window.setWindowTitle(screen.form.caption);
    phases.mark("window");

    vedalin::bench::FirstPaintProbe probe(clock);
    probe.watch(&window);
    probe.watch(surface);
    if (const QScreen* where = window.screen()) {
        window.setGeometry(where->availableGeometry());
    }
    window.showMaximized();
    phases.mark("show");
    phases.print();
    return app.exec();
}
