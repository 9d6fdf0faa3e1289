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

int GbkEncoder::userDefinedCode(char16_t unit)
{
    // Code page 936 puts the private-use characters U+E000..U+E765 in its
    // three user-defined areas, in order; glibc's GBK leaves them out.
    struct Area
    {
        char16_t first;
        int lead;
        int trailFrom, trailTo; // the trail bytes of each row (never 0x7F)
    };
    static constexpr Area areas[] = {
        {0xE000, 0xAA, 0xA1, 0xFE}, // AAA1..AFFE
        {0xE234, 0xF8, 0xA1, 0xFE}, // F8A1..FEFE
        {0xE4C6, 0xA1, 0x40, 0xA0}, // A140..A7A0
    };
    if (unit < 0xE000 || unit > 0xE765)
        return -1;
    const Area* area = &areas[0];
    for (const Area& a : areas)
        if (unit >= a.first)
            area = &a;
    const bool skips7F = area->trailFrom < 0x7F;
    const int perRow = area->trailTo - area->trailFrom + 1 - (skips7F ? 1 : 0);
    const int index = unit - area->first;
    int trail = area->trailFrom + index % perRow;
    if (skips7F && trail >= 0x7F)
        ++trail;
    return (area->lead + index / perRow) * 256 + trail;
}

int GbkEncoder::codeOf(char16_t unit) const
{
    if (const int userDefined = userDefinedCode(unit); userDefined > 0)
        return userDefined;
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
