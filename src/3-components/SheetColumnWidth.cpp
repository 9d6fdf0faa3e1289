/*
 * Keeps a running maximum per column, started from its caption and raised by each cell, and only
 * then turns the maxima into clamped widths.
 */
#include "3-components/SheetColumnWidth.h"

#include "3-components/GridModel.h"

#include <algorithm>

int SheetColumnWidth::displayWidth(QStringView text)
{
    int width = 0;
    for (QChar c : text) {
        // The high half of a surrogate pair is above 0x1100 and has already counted 2, so the pair
        // counts 2, not 4.
        if (c.isLowSurrogate())
            continue;
        width += c.unicode() >= 0x1100 ? 2 : 1;
    }
    return width;
}

int SheetColumnWidth::characters(int widestText)
{
    // A widest text of 3 gives 8, 20 gives 22 and 100 gives 80.
    return std::clamp(widestText + 2, 8, 80);
}

std::vector<int> SheetColumnWidth::measure(const GridModel& grid)
{
    const int columns = grid.columnCount();
    std::vector<int> widths(size_t(columns), 0);
    for (int c = 0; c < columns; ++c)
        widths[size_t(c)] = displayWidth(grid.columnCaption(c));
    for (int r = 0; r < grid.rowCount(); ++r)
        for (int c = 0; c < columns; ++c)
            widths[size_t(c)] = std::max(widths[size_t(c)], displayWidth(grid.cell(r, c)));
    for (int& w : widths)
        w = characters(w);
    return widths;
}
