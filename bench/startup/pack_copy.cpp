// Packs compiled content into a copy of a program, the way vedalin-pack
// packs a teacher's test, without the teacher's checks: the built-in test
// packed as it is, so that the packed program starts on the same test as
// the plain one and only the reading of the pack differs.
//
//     bench_startup_pack_copy PROGRAM CONTENT.bin OUT

#include "content/program_pack.h"

#include <QFile>
#include <cstdio>

int main(int argc, char* argv[]) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s PROGRAM CONTENT.bin OUT\n", argv[0]);
        return 2;
    }
    QFile program(QString::fromLocal8Bit(argv[1]));
    QFile content(QString::fromLocal8Bit(argv[2]));
    QFile out(QString::fromLocal8Bit(argv[3]));
    if (!program.open(QIODevice::ReadOnly) || !content.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s or %s\n", argv[1], argv[2]);
        return 1;
    }
    const std::optional<qint64> length = vedalin::executableLength(program);
    if (!length || !program.seek(0)) {
        std::fprintf(stderr, "%s is not a program\n", argv[1]);
        return 1;
    }
    const QByteArray executable = program.read(*length);
    if (!out.open(QIODevice::WriteOnly) || out.write(executable) != executable.size() ||
        out.write(vedalin::packTail(content.readAll(), executable.size())) < 0 ||
        !out.setPermissions(program.permissions())) {
        std::fprintf(stderr, "cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
