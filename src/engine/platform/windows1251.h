#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <optional>

namespace vedalin {

// The Cyrillic code page of the configuration and result files.
QString fromWindows1251(const QByteArray& bytes);

// One converter for the many lines of a file: making a converter costs far
// more than a line's worth of decoding.
class Windows1251Decoder {
public:
    Windows1251Decoder();
    QString decode(QByteArrayView bytes);

private:
    QStringDecoder decoder_;
};
// nullopt when a character has no place in the code page.
std::optional<QByteArray> toWindows1251(const QString& text);
// Every character the code page cannot hold becomes "?".
QByteArray toWindows1251Lossy(const QString& text);

} // namespace vedalin
