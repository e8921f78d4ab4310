#pragma once

#include <QString>

namespace vedalin {

// The result file's name after the test code: "0" and the digits of the
// number ("-" and the digits when negative), then ".CSV" for formats 1 and 2
// and ".TXT" otherwise.
QString resultFileSuffix(int name_number, int format);

} // namespace vedalin
