#include "6-addressbook/PinyinCode.h"

#include "3-components/GbkEncoder.h"

#include <QtGlobal>
#include <array>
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

char16_t singleByteResult(char16_t unit)
{
    const char16_t upper = QChar(unit).toUpper().unicode();
    return (upper >= u'A' && upper <= u'Z') ? upper : unit;
}

using Table = std::array<char16_t, 0x10000>;

// The result for every UTF-16 unit, built once. Surrogate units map to
// themselves, so a character outside the BMP passes through whole.
std::unique_ptr<Table> buildTable()
{
    auto table = std::make_unique<Table>();
    const GbkEncoder gbk;
    if (!gbk.isValid())
        qCritical("GBK conversion is not available (glibc gconv modules missing); "
                  "mnemonic codes treat every character as single-byte");
    for (int unit = 0; unit < 0x10000; ++unit) {
        const auto u = char16_t(unit);
        (*table)[unit] = codeOfUnit(u, gbk.codeOf(u));
    }
    return table;
}

const Table& table()
{
    static const std::unique_ptr<Table> instance = buildTable();
    return *instance;
}

} // namespace

char16_t codeOfUnit(char16_t unit, int gbkCode)
{
    if (gbkCode > 0xFF)
        return letterOfGbkCode(gbkCode);
    return singleByteResult(unit);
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
