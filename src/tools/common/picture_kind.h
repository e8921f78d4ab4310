#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace vedalin {

// The kinds of picture a test may carry, told by the signature their bytes
// begin with: what the content compiler decodes and a question bank may embed.
enum class PictureKind { Gif, Png, Jpeg };

inline std::optional<PictureKind> pictureKind(const QByteArray& bytes) {
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a")) {
        return PictureKind::Gif;
    }
    if (bytes.startsWith("\x89PNG\r\n\x1a\n")) {
        return PictureKind::Png;
    }
    if (bytes.startsWith("\xff\xd8\xff")) {
        return PictureKind::Jpeg;
    }
    return std::nullopt;
}

// The ending a picture file of the kind is named with in a test folder.
inline QString fileExtension(PictureKind kind) {
    switch (kind) {
    case PictureKind::Gif:
        return QStringLiteral("gif");
    case PictureKind::Png:
        return QStringLiteral("png");
    case PictureKind::Jpeg:
        break;
    }
    return QStringLiteral("jpg");
}

} // namespace vedalin
