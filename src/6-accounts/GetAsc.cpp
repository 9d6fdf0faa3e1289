/*
 * Turns text into the hexadecimal code under which accounts are stored and looked up; GetAsc wraps
 * encode and reduces its "too long" result to empty text.
 */
#include "6-accounts/GetAsc.h"

std::optional<QString> LoginCode::encode(const QString& text)
{
    if (text.size() > kMaxCodeUnits)
        return std::nullopt;
    static const char digits[] = "0123456789ABCDEF";
    QString hex;
    hex.reserve(text.size() * 4);
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        // Low byte first: "A" is 0x0041 and becomes "4100", four digits per code unit.
        for (const int byte : {unit & 0xFF, unit >> 8}) {
            hex += QLatin1Char(digits[byte >> 4]);
            hex += QLatin1Char(digits[byte & 0xF]);
        }
    }
    return hex;
}

QString GetAsc(const QString& text, bool enabled)
{
    return enabled ? LoginCode::encode(text).value_or(QString()) : QString();
}
