#include "platform/windows1251.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace vedalin {

namespace {

const char* const codePage = "windows-1251";

} // namespace

QString fromWindows1251(const QByteArray& bytes) {
    QStringDecoder decoder(codePage);
    return decoder.decode(bytes);
}

std::optional<QByteArray> toWindows1251(const QString& text) {
    QStringEncoder encoder(codePage);
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError()) {
        return std::nullopt;
    }
    return bytes;
}

QByteArray toWindows1251Lossy(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    // Character by character (surrogate pairs together), so that exactly the
    // unencodable ones are replaced.
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const std::optional<QByteArray> one = toWindows1251(text.mid(i, n));
        bytes += one && one->size() == 1 ? *one : QByteArray("?");
        i += n;
    }
    return bytes;
}

} // namespace vedalin
