/*
 * Selects font family names by their first character and appends the listed Simplified Chinese
 * families that are not yet included.
 */
#include "6-envelope/PrintFontList.h"

#include "3-components/GbkEncoder.h"

bool PrintFontList::startsWithDoubleByte(const QString& name)
{
    if (name.isEmpty())
        return false;
    static const GbkEncoder encoder;
    // A code above 0xFF needs two bytes.
    return encoder.codeOf(name.at(0).unicode()) > 0xFF;
}

QStringList PrintFontList::filter(const QStringList& families, const QStringList& simplifiedChinese)
{
    QStringList fonts;
    for (const QString& f : families)
        if (startsWithDoubleByte(f) || f == QLatin1String("Times New Roman"))
            fonts << f;
    // Matches from the first list keep their place ahead of these.
    for (const QString& f : simplifiedChinese)
        if (!fonts.contains(f))
            fonts << f;
    return fonts;
}
