/*
 * Looks a character up by binary search in a table that must stay sorted by code point, and
 * returns a view into that table, so nothing is copied and the view stays valid while the program
 * runs.
 */
#include "3-components/HanReadings.h"

#include "3-components/HanReadingsTable.h"

#include <algorithm>

namespace HanReadings {

std::string_view initials(char32_t codePoint)
{
    const auto* begin = HanReadingsTable::kEntries;
    const auto* end = begin + HanReadingsTable::kEntryCount;
    const auto* at =
        std::lower_bound(begin, end, codePoint, [](const HanReadingsTable::Entry& e, char32_t c) {
            return e.codePoint < c;
        });
    if (at == end || at->codePoint != codePoint)
        return {};
    const auto* letters = at->initials;
    // Four letters fill the array without a closing zero, so the search is bounded at four.
    return {letters, size_t(std::find(letters, letters + 4, '\0') - letters)};
}

int characterCount()
{
    return int(HanReadingsTable::kEntryCount);
}

} // namespace HanReadings
