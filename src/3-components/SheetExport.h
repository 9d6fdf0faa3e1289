#pragma once

#include <QString>
#include <functional>

class GridModel;

// Writes the grid's data rows (not the caption row), every column in grid
// order, into a one-sheet .xls file (Excel 97-2003) at filePath, replacing a
// file of that name. Grid cell (column c, row r) becomes sheet cell (c, r)
// from the sheet's first row and column; hidden columns stay hidden.
//
// The file is written under a temporary name in the same folder and then put
// in place, so a failed export leaves neither a half-written file nor a
// damaged earlier one. Returns false when the file cannot be written, and
// also when the grid does not fit the format (more than 65,536 rows or 256
// columns, or a text longer than 32,767 characters): nothing is cut off
// silently. `failureReason` then receives a message for the operator.
//
// `progress` (optional) is told how many rows are done.
bool ExportGridToSheet(const GridModel& grid, const QString& filePath, const QString& sheetName,
                       QString* failureReason = nullptr,
                       const std::function<void(int rowsDone, int rowsTotal)>& progress = {});

namespace SheetLimits {
constexpr int MaxRows = 65536;
constexpr int MaxColumns = 256;
constexpr int MaxTextLength = 32767;
} // namespace SheetLimits
