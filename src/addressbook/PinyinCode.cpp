#include "addressbook/PinyinCode.h"

#include <QtGlobal>
#include <array>
#include <cerrno>
#include <iconv.h>
#include <memory>

namespace PinyinCode {

namespace {

// The first character of each initial's stretch in the level-1 block, as GBK
// codes: 啊 芭 擦 搭 蛾 发 噶 哈 击 喀 垃 妈 拿 哦 啪 期 然 撒 塌 挖 昔 压 匝.
// No Chinese character starts with I, U or V.
struct Boundary
{
    int code;
    char16_t letter;
};
constexpr std::array<Boundary, 23> kBoundaries{{
    {0xB0A1, u'A'}, {0xB0C5, u'B'}, {0xB2C1, u'C'}, {0xB4EE, u'D'}, {0xB6EA, u'E'}, {0xB7A2, u'F'},
    {0xB8C1, u'G'}, {0xB9FE, u'H'}, {0xBBF7, u'J'}, {0xBFA6, u'K'}, {0xC0AC, u'L'}, {0xC2E8, u'M'},
    {0xC4C3, u'N'}, {0xC5B6, u'O'}, {0xC5BE, u'P'}, {0xC6DA, u'Q'}, {0xC8BB, u'R'}, {0xC8F6, u'S'},
    {0xCBFA, u'T'}, {0xCDDA, u'W'}, {0xCEF4, u'X'}, {0xD1B9, u'Y'}, {0xD4D1, u'Z'},
}};

struct IconvCloser
{
    void operator()(void* cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};
using IconvHandle = std::unique_ptr<void, IconvCloser>;

IconvHandle openToGbk()
{
    // Windows calls this code page 936; glibc's GBK module maps 0x80 to the
    // euro sign exactly as that code page does.
    iconv_t cd = iconv_open("GBK", "UTF-8");
    if (cd == iconv_t(-1))
        cd = iconv_open("CP936", "UTF-8");
    if (cd == iconv_t(-1)) {
        qCritical("GBK conversion is not available (glibc gconv modules missing); "
                  "mnemonic codes treat every character as single-byte");
        return {};
    }
    return IconvHandle(cd);
}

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

int convert(iconv_t cd, char16_t unit)
{
    if (unit >= 0xD800 && unit <= 0xDFFF)
        return -1; // half of a pair: no character of its own
    char in[4];
    char out[8];
    size_t inLeft = size_t(utf8Of(unit, in));
    size_t outLeft = sizeof out;
    char* inPtr = in;
    char* outPtr = out;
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

char16_t singleByteResult(char16_t unit)
{
    const char16_t upper = QChar(unit).toUpper().unicode();
    return (upper >= u'A' && upper <= u'Z') ? upper : unit;
}

char16_t resultOf(int gbkCode, char16_t unit)
{
    if (gbkCode > 0xFF)
        return letterOfGbkCode(gbkCode);
    return singleByteResult(unit);
}

using Table = std::array<char16_t, 0x10000>;

// The result for every UTF-16 unit, built once. Surrogate units map to
// themselves, so a character outside the BMP passes through whole.
std::unique_ptr<Table> buildTable()
{
    auto table = std::make_unique<Table>();
    IconvHandle cd = openToGbk();
    for (int unit = 0; unit < 0x10000; ++unit) {
        const auto u = char16_t(unit);
        const int code = cd ? convert(static_cast<iconv_t>(cd.get()), u) : -1;
        (*table)[unit] = resultOf(code, u);
    }
    return table;
}

const Table& table()
{
    static const std::unique_ptr<Table> instance = buildTable();
    return *instance;
}

} // namespace

int gbkCodeOf(char16_t unit)
{
    IconvHandle cd = openToGbk();
    return cd ? convert(static_cast<iconv_t>(cd.get()), unit) : -1;
}

char16_t letterOfGbkCode(int code)
{
    if (code < kBoundaries.front().code)
        return u'0';
    char16_t letter = u'Z';
    for (size_t i = 0; i + 1 < kBoundaries.size(); ++i) {
        if (code >= kBoundaries[i].code && code < kBoundaries[i + 1].code) {
            letter = kBoundaries[i].letter;
            break;
        }
    }
    return letter;
}

} // namespace PinyinCode

QString GetPYChar(const QString& ch)
{
    if (ch.isEmpty())
        return {};
    if (ch.size() >= 2 && ch.at(0).isHighSurrogate() && ch.at(1).isLowSurrogate())
        return ch.left(2);
    return QString(QChar(PinyinCode::table()[ch.at(0).unicode()]));
}

QString GetPYCode(const QString& text)
{
    const auto& table = PinyinCode::table();
    const qsizetype size = text.size();
    QString code(size, Qt::Uninitialized);
    const auto* from = reinterpret_cast<const char16_t*>(text.utf16());
    auto* to = reinterpret_cast<char16_t*>(code.data());
    for (qsizetype i = 0; i < size; ++i)
        to[i] = table[from[i]];
    return code;
}
