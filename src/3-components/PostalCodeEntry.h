#pragma once

#include <QString>

// What a postal-code input holds: a row of boxes and the code text. The code
// is typed from the last box: every new digit enters at the right and the
// digits before it move one box to the left.
//
// The text is kept exactly as it was set, whatever it holds, so reading it
// back never loses anything. The boxes show its characters right-aligned, one
// per box; a text longer than the row shows its first characters and is
// marked overfull (typing cannot make it so).
class PostalCodeEntry
{
public:
    // More boxes than digits of a 64-bit number make no sense on an envelope.
    static constexpr int kMaxBoxes = 18;

    int boxCount() const { return m_boxes; }
    // Clamped to 0..kMaxBoxes. The text is kept as it is.
    void setBoxCount(int count);

    const QString& text() const { return m_text; }
    void setText(const QString& text) { m_text = text; }

    bool isFull() const { return m_text.size() >= m_boxes; }
    bool isOverfull() const { return m_text.size() > m_boxes; }

    // The character shown in box `index`, 0 being the leftmost; empty for an
    // empty box or an index outside the row.
    QString boxText(int index) const;
    // The same box counted the other way: `place` n+1 is the leftmost box,
    // 2 the rightmost. Anything else gives an empty text.
    QString textAtPlace(int place) const;

    // The code as a number: the digits it starts with (after blanks), 0 when
    // there are none. Leading zeros fall away.
    double number() const;

    // Editing as the keyboard does it. Each returns whether the text changed.
    // A digit (ASCII or full-width) goes in only while a box is free.
    bool typeDigit(QChar ch);
    bool backspace();
    bool clear();
    // Pasted text replaces the code when it is a code that fits: blanks are
    // dropped, full-width digits read as digits, and what remains must be 1 to
    // boxCount() digits. Anything else leaves the code as it is.
    bool paste(const QString& pasted);

    // The digits of a pasted text as above, or an empty text when it is not
    // a code of digits only.
    static QString pastedDigits(const QString& pasted);
    // '0'..'9' for an ASCII or full-width digit, a null QChar otherwise.
    static QChar asciiDigit(QChar ch);

private:
    int m_boxes = 6;
    QString m_text;
};
