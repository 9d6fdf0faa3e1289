#pragma once

#include <QString>

// Mnemonic codes (拼音助记码): one capital initial letter per Chinese character,
// found from the character's GBK (code page 936) code. The GB2312 level-1
// characters are ordered by pinyin, so 23 boundary characters decide the
// letter. Codes below the first boundary give "0", codes from the last one up
// give "Z". Single-byte characters (ASCII, the euro sign) and characters GBK
// cannot represent stay as they are, except that lower-case letters become
// capitals. The result never depends on the machine's locale.

// The code letter of one character. `ch` holds one character; a character
// outside the Basic Multilingual Plane (a surrogate pair) comes back unchanged.
// Only the first character of a longer string counts; an empty string gives
// an empty result.
QString GetPYChar(const QString& ch);

// The code of a whole text: GetPYChar of every character, in order. The code
// has exactly as many UTF-16 units as the text; nothing is trimmed or dropped.
QString GetPYCode(const QString& text);

namespace PinyinCode {

// The code letter of a two-byte GBK code (0x8140..0xFEFE).
char16_t letterOfGbkCode(int code);

// The code of one UTF-16 unit given its GBK code (GbkEncoder::codeOf, -1 when
// GBK cannot represent it).
char16_t codeOfUnit(char16_t unit, int gbkCode);

} // namespace PinyinCode
