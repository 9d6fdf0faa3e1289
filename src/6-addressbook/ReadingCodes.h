#pragma once

#include <QString>
#include <QStringList>

// Mnemonic codes by the characters' readings. The stored code (GetPYCode)
// knows one letter per character, from the GBK order; a clerk types the
// initials as the name is read: 单雄信 is stored DXX and typed sxx, 重庆 ZQ and
// typed cq, 鹭岛 (a second-level character) ZD and typed ld. These are the
// other codes a text is found by: one letter per character, each a reading's
// initial (HanReadings) or, for a character without readings, its stored
// code letter.
namespace ReadingCodes {

// How many codes a text has at most, the likeliest first: a long name with
// many polyphones stays bounded.
constexpr int kMaxCodes = 16;

// The codes of text, likeliest first (each character's likeliest reading
// first; then one character read otherwise, then two ...), without repeats,
// at most kMaxCodes.
QStringList codes(const QString& text);

// The codes that differ from GetPYCode(text), joined by newlines (a typed
// text never spans two): what the address book keeps beside the stored code
// (FClientNameAltZJF, FClientCorpAltZJF). Empty when the readings give only
// the stored code.
QString alternates(const QString& text);

// Separates the codes in alternates().
constexpr char16_t kSeparator = u'\n';

} // namespace ReadingCodes
