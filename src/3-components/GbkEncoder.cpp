#include "3-components/GbkEncoder.h"

#include <iconv.h>

namespace {

const auto kNoConverter = reinterpret_cast<void*>(iconv_t(-1));

int utf8Of(char16_t unit, char* out)
{
    if (unit < 0x80) {
        out[0] = char(unit);
        return 1;
    }
    if (unit < 0x800) {
        out[0] = char(0xC0 | (unit >> 6));
        out[1] = char(0x80 | (unit & 0x3F));
        return 2;
    }
    out[0] = char(0xE0 | (unit >> 12));
    out[1] = char(0x80 | ((unit >> 6) & 0x3F));
    out[2] = char(0x80 | (unit & 0x3F));
    return 3;
}

} // namespace

GbkEncoder::GbkEncoder()
{
    // Windows calls this code page 936; glibc's GBK maps 0x80 to the euro
    // sign just as that code page does.
    iconv_t cd = iconv_open("GBK", "UTF-8");
    if (cd == iconv_t(-1))
        cd = iconv_open("CP936", "UTF-8");
    m_cd = reinterpret_cast<void*>(cd);
}

GbkEncoder::~GbkEncoder()
{
    if (isValid())
        iconv_close(iconv_t(m_cd));
}

bool GbkEncoder::isValid() const
{
    return m_cd != kNoConverter;
}

int GbkEncoder::codeOf(char16_t unit) const
{
    if (!isValid() || (unit >= 0xD800 && unit <= 0xDFFF))
        return -1;
    char in[4];
    char out[8];
    size_t inLeft = size_t(utf8Of(unit, in));
    size_t outLeft = sizeof out;
    char* inPtr = in;
    char* outPtr = out;
    const auto cd = iconv_t(m_cd);
    iconv(cd, nullptr, nullptr, nullptr, nullptr); // back to the initial state
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == size_t(-1))
        return -1;
    const auto* bytes = reinterpret_cast<const unsigned char*>(out);
    switch (sizeof out - outLeft) {
    case 1:
        return bytes[0];
    case 2:
        return bytes[0] * 256 + bytes[1];
    default:
        return -1;
    }
}
