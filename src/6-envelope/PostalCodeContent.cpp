/*
 * Spreads a typed code over a row of boxes and also reads it as one number.
 */
#include "6-envelope/PostalCodeContent.h"

PostalCodeContent PostalCodeContent::fromCode(const QString& code, int boxCount)
{
    PostalCodeContent c;
    const int n = qMax(0, boxCount);
    // With 6 boxes, "1234" gets two blanks in front and "1234567" keeps "234567".
    const QString digits = code.right(n);
    c.boxes = QString(n - digits.size(), QLatin1Char(' ')) + digits;
    bool ok = false;
    const double value = code.trimmed().toDouble(&ok);
    c.money = ok ? value : 0;
    return c;
}
