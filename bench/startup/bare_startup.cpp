// The yardstick for the program's start-up: a plain Qt main window with the
// same widgets as the program's, up to its first paint. One widget per control
// of the design screen, made by the program's own widget factory (so both
// windows hold the same widgets, made the same way), in the same parent, at
// the same pixel rectangle, with the design texts and visibility; the same
// menus, built by the window's own menu builder. What it leaves out is what
// the program adds on top: its application settings, the content, the
// engine, fonts, colours, tooltips and pictures.

#include "first_paint.h"
#include "presentation/screen_model.h"
#include "widgets/control_rendering.h"
#include "widgets/control_widgets.h"
#include "widgets/menus.h"
#include "widgets/shape_widget.h"
#include "widgets/twips.h"

#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

namespace {

using vedalin::Control;

// The design text of a control on its widget; the design's shapes in plain
// grey with a black border. The lists are filled as the window fills them;
// the rest is set plainly, as a bare window would: the window's own text box
// rendering would add its scroll bars always shown, its fonts and colours,
// which are what the program adds on top and the comparison measures.
void showDesign(QWidget* widget, const Control& control) {
    if (auto* box = qobject_cast<QPlainTextEdit*>(widget)) {
        box->setPlainText(control.text);
    } else if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        line->setText(control.text);
    } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
        button->setText(control.text);
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        vedalin::qt::renderItems(combo, control, nullptr);
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(control.text);
    } else if (control.kind == vedalin::ControlKind::Shape) {
        static_cast<vedalin::qt::ShapeWidget*>(widget)->setShape(control.shape, control.border,
                                                                 Qt::gray, Qt::black);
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
    const vedalin::qt::Twips twips(vedalin::qt::screenDpi());

    phases.mark("designScreen");

    QMainWindow window(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* surface = new QWidget(&window);
    surface->setAutoFillBackground(true);
    window.setCentralWidget(surface);
    QHash<QString, QWidget*> widgets;
    for (const Control* control : screen.controls()) {
        QWidget* parent =
            control->container.isEmpty() ? surface : widgets.value(control->container);
        QWidget* widget = vedalin::qt::createControlWidget(*control, parent);
        widget->setObjectName(control->name);
        showDesign(widget, *control);
        widget->setGeometry(twips.toPixels(control->geometry));
        widget->setVisible(control->visible);
        widgets.insert(control->name, widget);
    }
    const vedalin::qt::Menus menus =
        vedalin::qt::buildMenus(window.menuBar(), screen.menus(), &window);
    for (const vedalin::MenuItem* item : screen.menus()) {
        vedalin::qt::renderMenuItem(menus.actions.value(item->name), *item);
    }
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
