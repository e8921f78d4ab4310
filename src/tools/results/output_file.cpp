/*
 * Passes the bytes to the two-argument replaceFile and, on failure, turns its error number into a
 * message led by the path.
 */
#include "output_file.h"

#include "platform/replaced_file.h"

#include <cstring>

namespace vedalin {

bool replaceFile(const QString& path, const QByteArray& bytes, QString* error) {
    const Replacement done = replaceFile(path, bytes);
    if (!done.ok()) {
        *error = path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(done.error));
    }
    return done.ok();
}

} // namespace vedalin
