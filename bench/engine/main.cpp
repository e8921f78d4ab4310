// The engine's benchmarks and the window's, in one program.
//
// Every run's test folder is a temporary one, and its files are flushed to
// disk (the run marker's folder at the start of the test, the result file
// when written), so the folders go on the disk the build is on, beside this
// program: /tmp is a RAM disk on many systems, where a flush costs nothing.

#include "bench_main.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char* argv[]) {
    const QString beside_program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    const QTemporaryDir folders(beside_program + QStringLiteral("/bench-engine-XXXXXX"));
    if (!folders.isValid()) {
        std::fprintf(stderr, "cannot make a folder for the test runs beside %s: %s\n",
                     qPrintable(beside_program), qPrintable(folders.errorString()));
        return 1;
    }
    // The runs' own temporary folders (QTemporaryDir) are made under TMPDIR.
    qputenv("TMPDIR", QFile::encodeName(folders.path()));
    return vedalin::bench::runBenchmarks(argc, argv);
}
