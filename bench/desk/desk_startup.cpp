// The teacher's desk's start-up, as its main.cpp does it, up to the first
// paint of its window, for bench/startup/run --desk (bench/desk/run): the
// desk beside the project's bare Qt window (bench_startup_bare).
//
//     bench_startup_desk LAB_FOLDER
//
// LAB_FOLDER: a lab folder holding the configuration, which the desk opens
// first; the driver makes a fresh one for every run, outside the time
// measured. The run ends at the first paint.

#include "desk_application.h"
#include "desk_context.h"
#include "desk_window.h"
#include "first_paint.h"
#include "sections.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    const vedalin::bench::LaunchClock clock = vedalin::bench::LaunchClock::ofThisProcess();
    vedalin::bench::PhaseLog phases(clock);
    phases.mark("main");
    QApplication app(argc, argv);
    phases.mark("QApplication");
    vedalin::desk::prepareDeskApplication(app);
    phases.mark("prepareDeskApplication");
    vedalin::desk::DeskContext context(app.arguments().value(1));
    vedalin::desk::DeskWindow window(vedalin::desk::makeSections(context));
    phases.mark("DeskWindow");
    vedalin::bench::FirstPaintProbe probe(clock);
    probe.watch(&window);
    probe.watch(window.centralWidget());
    window.show();
    phases.mark("show");
    phases.print();
    return app.exec();
}
