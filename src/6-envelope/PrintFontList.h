#pragma once

#include <QStringList>

// The fonts offered for printing: those whose name starts with a two-byte
// character of code page 936 (a Chinese name such as "宋体") or is exactly
// "Times New Roman", in the system's order; then the fonts that support
// Simplified Chinese under Latin names (as most do on Linux), so the list is
// never empty on a machine with Chinese fonts installed.
namespace PrintFontList {
QStringList filter(const QStringList& families, const QStringList& simplifiedChinese);
bool startsWithDoubleByte(const QString& name);
} // namespace PrintFontList
