#pragma once

#include <QString>
#include <functional>

class GridModel;

// The .xlsx form of a grid export (Excel 2007 and later), written with
// libxlsxwriter: the same cells as the .xls export, every one as text,
// hidden columns hidden, but up to 1,048,576 rows.
namespace XlsxWorkbookWriter {
constexpr int MaxRows = 1048576;
constexpr int MaxColumns = 16384;

// Writes the file at path (which is replaced); false with *error on failure.
bool write(const GridModel& grid, const QString& path, const QString& sheetName, QString* error,
           const std::function<void(int rowsDone, int rowsTotal)>& progress = {});
} // namespace XlsxWorkbookWriter
