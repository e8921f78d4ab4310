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

// A single-byte code page keeps no state from one line to the next.
Windows1251Decoder::Windows1251Decoder() : decoder_(codePage, QStringDecoder::Flag::Stateless) {}

QString Windows1251Decoder::decode(QByteArrayView bytes) {
    return decoder_.decode(bytes);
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
    // One converter for the whole text. Only a text with a character the
    // code page lacks (rare: a symbol typed into a name) is gone through
    // again, character by character (surrogate pairs together), so that
    // exactly those become "?"; a converter keeps its error once it had one,
    // so each character gets its own.
    if (std::optional<QByteArray> bytes = toWindows1251(text)) {
        return *bytes;
    }
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const std::optional<QByteArray> one = toWindows1251(text.mid(i, n));
        bytes += one && one->size() == 1 ? *one : QByteArray("?");
        i += n;
    }
    return bytes;
}

} // namespace vedalin
