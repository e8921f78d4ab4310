#pragma once

#include "content_file.h"

#include <QString>
#include <QStringList>

namespace vedalin {

// What the writer puts in as comments for a teacher who edits the file by
// hand: lines above the whole file, and a line above each question's table
// (by index; empty or missing: none). Each is written on one line, whatever
// it holds.
struct ContentComments {
    QStringList file;
    QStringList questions;
};

// A test's readable source as its content TOML, which readContentToml reads
// back as the same ContentFile: every text quoted as TOML quotes it, the
// tables in the order header, lists, pictures, questions, with a word on
// what each list is for. A question's keys that the reader does not need
// are left out when empty; the help menu's lists are always there, so that
// a teacher finds where they go.
QString contentTomlText(const ContentFile& file, const ContentComments& comments = {});

} // namespace vedalin
