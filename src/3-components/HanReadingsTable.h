#pragma once

#include <cstddef>

// The table that tools/make_han_readings.cpp writes at build time from
// Unihan_Readings: every character with a Mandarin reading and the initial
// letters of its readings, likeliest first (0 after the last). Sorted by code
// point. Read it through HanReadings.
namespace HanReadingsTable {

struct Entry
{
    char32_t codePoint;
    char initials[4];
};

extern const Entry kEntries[];
extern const std::size_t kEntryCount;

} // namespace HanReadingsTable
