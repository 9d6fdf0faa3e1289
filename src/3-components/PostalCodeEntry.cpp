/*
 * Edits the code text and maps its characters onto the boxes. Typing and pasting let in only
 * digits, turned to ASCII, while setText() takes anything, so the reading methods must cope with
 * letters, blanks and texts longer than the row.
 */
#include "3-components/PostalCodeEntry.h"

#include <algorithm>

void PostalCodeEntry::setBoxCount(int count)
{
    m_boxes = std::clamp(count, 0, kMaxBoxes);
}

QString PostalCodeEntry::boxText(int index) const
{
    if (index < 0 || index >= m_boxes)
        return {};
    // Right-aligned while the text fits, its beginning when it does not.
    const qsizetype at = isOverfull() ? index : index - (m_boxes - m_text.size());
    // With 6 boxes and the text 1000, box 2 gives 2 - (6 - 4) = 0, the first digit; box 1 gives -1
    // and stays empty.
    if (at < 0)
        return {};
    return QString(m_text.at(at));
}

QString PostalCodeEntry::textAtPlace(int place) const
{
    // With 6 boxes, place 7 is index 0 and place 2 is index 5; place 1 becomes index 6, which
    // boxText() turns away.
    return boxText(m_boxes + 1 - place);
}

double PostalCodeEntry::number() const
{
    double value = 0;
    qsizetype i = 0;
    while (i < m_text.size() && m_text.at(i).isSpace())
        ++i;
    for (; i < m_text.size(); ++i) {
        const QChar ch = m_text.at(i);
        if (ch < u'0' || ch > u'9')
            break;
        value = value * 10 + (ch.unicode() - u'0');
    }
    return value;
}

QChar PostalCodeEntry::asciiDigit(QChar ch)
{
    if (ch >= u'0' && ch <= u'9')
        return ch;
    if (ch >= u'０' && ch <= u'９')
        return QChar(char16_t(u'0' + (ch.unicode() - u'０')));
    return {};
}

bool PostalCodeEntry::typeDigit(QChar ch)
{
    const QChar digit = asciiDigit(ch);
    if (digit.isNull() || isFull())
        return false;
    m_text += digit;
    return true;
}

bool PostalCodeEntry::backspace()
{
    if (m_text.isEmpty())
        return false;
    const qsizetype size = m_text.size();
    // A character stored as a surrogate pair goes as a whole; chopping one unit would leave half
    // of it in the text.
    const bool pair =
        size >= 2 && m_text.at(size - 1).isLowSurrogate() && m_text.at(size - 2).isHighSurrogate();
    m_text.chop(pair ? 2 : 1);
    return true;
}

bool PostalCodeEntry::clear()
{
    if (m_text.isEmpty())
        return false;
    m_text.clear();
    return true;
}

QString PostalCodeEntry::pastedDigits(const QString& pasted)
{
    QString digits;
    for (const QChar ch : pasted) {
        if (ch.isSpace())
            continue;
        const QChar digit = asciiDigit(ch);
        if (digit.isNull())
            return {};
        digits += digit;
    }
    return digits;
}

bool PostalCodeEntry::paste(const QString& pasted)
{
    const QString digits = pastedDigits(pasted);
    // The length is held against the whole row, not the free boxes, because a paste replaces the
    // text.
    if (digits.isEmpty() || digits.size() > m_boxes || digits == m_text)
        return false;
    m_text = digits;
    return true;
}
