// The window's benchmarks: the penalty hold's flash, the layout pass, the
// picture viewer and the colours, in a shown window at 1920 x 1080.
//
// Without QT_QPA_PLATFORM the windows open on the offscreen platform with one
// screen of 1920 x 1080 at 96 dots per inch, which the window fills. With
// QT_QPA_PLATFORM=xcb on an X server (xvfb-run -s "-screen 0 1920x1080x24")
// that server's screen is used instead.
//
// The runs' test folders are made beside this program, on the build's disk:
// the production host warns, in a box, of a test folder on a RAM disk.

#include "bench_application.h"
#include "bench_main.h"
#include "timed_application.h"
#include "widgets/shell.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// The offscreen platform's screens come from a file named in the platform's
// options.
bool useBenchScreen(const QString& folder) {
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        return true;
    }
    const QString path = folder + QStringLiteral("/screen.json");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    file.write(R"({"screens": [{"name": "bench", "x": 0, "y": 0, "width": 1920, "height": 1080,
                  "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(path));
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    const QString beside_program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    const QTemporaryDir folders(beside_program + QStringLiteral("/bench-window-XXXXXX"));
    if (!folders.isValid() || !useBenchScreen(folders.path())) {
        std::fprintf(stderr, "cannot make a folder for the test runs beside %s: %s\n",
                     qPrintable(beside_program), qPrintable(folders.errorString()));
        return 1;
    }
    // The runs' own temporary folders (QTemporaryDir) are made under TMPDIR.
    qputenv("TMPDIR", QFile::encodeName(folders.path()));
    vedalin::bench::dropSizeHintNotices();
    int app_argc = 1;
    vedalin::bench::TimedApplication app(app_argc, argv);
    vedalin::qt::prepareApplication(app);
    const int status = vedalin::bench::runBenchmarks(argc, argv);
    vedalin::bench::printPaintCensuses();
    return status;
}
