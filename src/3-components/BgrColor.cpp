/*
 * Converts between QColor and stored colour numbers. toQColor() rejects numbers outside 32 bits,
 * looks up those with the top bit set in the palette and reads the rest as three bytes.
 * fromQColor() writes only the three-byte form, so a system colour passed through both becomes a
 * fixed one.
 */
#include "3-components/BgrColor.h"

#include <QGuiApplication>
#include <QPalette>

namespace BgrColor {

namespace {

QColor systemColor(int index)
{
    const QPalette palette = QGuiApplication::palette();
    switch (index) {
    case 5: // window background
        return palette.color(QPalette::Base);
    case 7: // menu text
    case 8: // window text
    case 9: // caption text
        return palette.color(QPalette::Text);
    case 13:
        return palette.color(QPalette::Highlight);
    case 14:
        return palette.color(QPalette::HighlightedText);
    case 15: // button face
        return palette.color(QPalette::Button);
    case 16: // button shadow
        return palette.color(QPalette::Dark);
    case 17: // grey text
        return palette.color(QPalette::Disabled, QPalette::Text);
    case 18:
        return palette.color(QPalette::ButtonText);
    case 20: // button highlight
        return palette.color(QPalette::Light);
    case 21: // dark shadow
        return palette.color(QPalette::Shadow);
    case 22: // 3D light
        return palette.color(QPalette::Midlight);
    case 23:
        return palette.color(QPalette::ToolTipText);
    case 24:
        return palette.color(QPalette::ToolTipBase);
    default:
        // Indexes up to 30 without a case of their own take the window colour; higher ones are
        // invalid.
        return index >= 0 && index <= 30 ? palette.color(QPalette::Window) : QColor();
    }
}

} // namespace

QColor toQColor(qint64 value)
{
    // A negative value is the signed form of a 32-bit system colour.
    const quint32 bits = quint32(value & 0xFFFFFFFF);
    // Signed and unsigned spellings both pass: -2147483633 and 2147483663 each give 0x8000000F,
    // index 15. -1 passes too, but its index 0x7FFFFFFF yields an invalid colour.
    if (value < -0x80000000LL || value > 0xFFFFFFFFLL)
        return {};
    if (bits & 0x80000000u)
        return systemColor(int(bits & 0x7FFFFFFF));
    if (bits > 0xFFFFFF)
        return {};
    // 0x00FF8000 gives red 0, green 128, blue 255.
    return QColor(int(bits & 0xFF), int((bits >> 8) & 0xFF), int((bits >> 16) & 0xFF));
}

qint64 fromQColor(const QColor& color)
{
    // Alpha is dropped.
    const QColor rgb = color.toRgb();
    return qint64(rgb.red()) | (qint64(rgb.green()) << 8) | (qint64(rgb.blue()) << 16);
}

} // namespace BgrColor
