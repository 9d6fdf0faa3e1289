// libFuzzer target: an envelope type file from another office (导入类型).
#include "6-envelope/EnvelopeTypeFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const EnvelopeTypeFile::Read read = EnvelopeTypeFile::read(bytes);
    if (!read.ok())
        return 0;
    // What was read writes back to a file that reads the same.
    const EnvelopeTypeFile::Read again =
        EnvelopeTypeFile::read(EnvelopeTypeFile::write(read.content));
    if (!again.ok() || again.content.items.size() != read.content.items.size() ||
        again.content.picture != read.content.picture || again.content.name != read.content.name ||
        again.content.widthMm != read.content.widthMm)
        __builtin_trap();
    return 0;
}
