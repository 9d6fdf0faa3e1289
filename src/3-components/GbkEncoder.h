#pragma once

#include <QtGlobal>

// GBK (code page 936) codes of single characters through glibc's iconv, so
// the answer does not depend on the machine's locale. Each call converts
// afresh; PinyinCode keeps the results in a table.
class GbkEncoder
{
public:
    GbkEncoder();
    ~GbkEncoder();
    GbkEncoder(const GbkEncoder&) = delete;
    GbkEncoder& operator=(const GbkEncoder&) = delete;

    // False when the system has no GBK converter.
    bool isValid() const;

    // Lead byte * 256 + trail byte for a two-byte character, the byte for a
    // single-byte one, -1 when GBK cannot represent the unit (surrogate
    // halves included).
    int codeOf(char16_t unit) const;
    // The code of a private-use character in code page 936's user-defined
    // areas (U+E000..U+E765); -1 for any other unit.
    static int userDefinedCode(char16_t unit);

private:
    void* m_cd;
};
