// libFuzzer target: the configuration reader must neither crash, hang nor read
// out of bounds on any bytes. Run by scripts/fuzz-config.
#include "config/config_reader.h"
#include "config/scramblers.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const vedalin::ConfigContents c = vedalin::readConfigContents(bytes, QStringLiteral("IN_OHRA"));
    if (c.grade_count > 13) {
        __builtin_trap();
    }
    // The decoders on a field of any length, the field's own length included.
    const QByteArray field = bytes.left(vedalin::scrambler::fieldSize);
    for (int length : {0, 1, 35, 36, int(field.size())}) {
        (void)vedalin::Decode_Field(field, length);
    }
    (void)vedalin::Fn_Decrypt(field);
    return 0;
}
