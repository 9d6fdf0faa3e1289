#pragma once

#include <QColor>

// Colours as the layout tables store them: 0x00BBGGRR, red in the low byte.
// A value with the top bit set names a system colour by its index (0x8000000F
// is the button face); it is taken from the application palette.
namespace BgrColor {

// An invalid QColor when the value is neither kind; callers keep their colour.
QColor toQColor(qint64 value);

// The explicit 0x00BBGGRR value of a colour.
qint64 fromQColor(const QColor& color);

} // namespace BgrColor
