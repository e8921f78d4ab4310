// The tool's benchmarks and the journal's, in one program. The report draws
// with fonts, which need the GUI application (offscreen, no display).
#include "bench_main.h"

#include <QGuiApplication>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return vedalin::bench::runBenchmarks(argc, argv);
}
