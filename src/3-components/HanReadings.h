#pragma once

#include <string_view>

// The initial letters of a Chinese character's Mandarin readings, from
// Unicode's Unihan data (kMandarin, kTGHZ2013, kXHC1983, kHanyuPinyin) as the
// build found it: 重 gives "ZCT" (zhòng, chóng, tóng), 单 "DCS", 鹭 "L".
// Capital letters, the likeliest first, at most four; empty for a character
// without a reading (anything not Chinese among them).
namespace HanReadings {

std::string_view initials(char32_t codePoint);

// How many characters have readings (for the benchmarks and tests).
int characterCount();

} // namespace HanReadings
