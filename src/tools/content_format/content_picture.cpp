#include "content_picture.h"

#include "picture_kind.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

namespace vedalin {

namespace {

// 96 dots per inch.
constexpr int dotsPerMeter = 3780;
// A GIF's header up to its logical screen's size.
constexpr int gifScreenEnd = 10;

} // namespace

ContentPicture contentPicture(const QByteArray& bytes) {
    ContentPicture read;
    Picture p;
    QImage image;
    const std::optional<PictureKind> kind = pictureKind(bytes);
    if (kind == PictureKind::Gif) {
        if (bytes.size() < gifScreenEnd) {
            read.problem = PictureProblem::Incomplete;
            return read;
        }
        const auto byte = [&](int i) { return int(uint8_t(bytes[i])); };
        p.width = byte(6) | byte(7) << 8;
        p.height = byte(8) | byte(9) << 8;
        image = QImage::fromData(bytes, "GIF");
    } else if (kind) {
        QBuffer buffer;
        buffer.setData(bytes);
        QImageReader reader(&buffer, kind == PictureKind::Png ? "PNG" : "JPEG");
        reader.setAutoTransform(true);
        image = reader.read();
        p.width = image.width();
        p.height = image.height();
    } else {
        read.problem = PictureProblem::NotAPicture;
        return read;
    }
    // The program carries the picture as PNG: its decoder is built into Qt,
    // so the first picture on screen costs no image plugin at start-up.
    if (image.isNull()) {
        read.problem = PictureProblem::Undecodable;
        return read;
    }
    // A picture of one bit a pixel ends its rows in bits the decoder leaves
    // as they were, and the PNG writer writes them: at eight bits a pixel the
    // same picture always gives the same bytes.
    if (image.depth() == 1) {
        image = image.convertToFormat(QImage::Format_Indexed8);
    }
    // Its resolution is the scale the content is drawn for, 15 twips a
    // pixel, not what the decoder took from the file or from a screen (the
    // packer has one, the build's compiler none).
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    image.save(&png, "PNG");
    p.image = png.data();
    read.picture = p;
    return read;
}

} // namespace vedalin
