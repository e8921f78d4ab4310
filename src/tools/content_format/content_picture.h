#pragma once

#include "content/content_store.h"

#include <QByteArray>
#include <optional>

namespace vedalin {

// A picture file's bytes as the content carries them: a GIF, PNG or JPEG
// told by its signature, decoded and stored as PNG at the content's scale
// (15 twips a pixel). Its slot is a GIF's logical screen or the decoded size
// of the others, a JPEG turned upright as a camera recorded it. The reader
// of the content TOML and the teacher's desk (which shows a picture before
// it is in any file) decode through this one function.
enum class PictureProblem {
    None,
    NotAPicture, // no GIF, PNG or JPEG signature
    Incomplete,  // a GIF too short for its header
    Undecodable, // the decoder gives no image
};

struct ContentPicture {
    std::optional<Picture> picture;
    PictureProblem problem = PictureProblem::None;
};

ContentPicture contentPicture(const QByteArray& bytes);

} // namespace vedalin
