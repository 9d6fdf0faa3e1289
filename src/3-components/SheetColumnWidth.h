#pragma once

#include <QStringView>
#include <vector>

class GridModel;

// How wide an exported sheet's columns are, the same in .xls and .xlsx: the
// widest text of the column (its caption included) plus two, in characters,
// wide (CJK) characters counting twice, between 8 and 80.
namespace SheetColumnWidth {
int displayWidth(QStringView text);
int characters(int widestText);
// Every column of the grid's rows, measured (0-based).
std::vector<int> measure(const GridModel& grid);
} // namespace SheetColumnWidth
