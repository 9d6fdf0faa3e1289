#pragma once

#include "3-components/SheetLimits.h"
#include "3-components/SheetTable.h"

#include <QString>

// The first sheet of a workbook file, read by its kind: .xls (Excel 97-2003)
// or .xlsx (Excel 2007 and later). Every cell comes as the text it shows.
namespace WorkbookReader {
// Whether the file's name says it is a workbook this reader knows (not CSV).
bool isWorkbook(const QString& path);
SheetTable read(const QString& path, SheetLimits::Budget* budget = nullptr);
} // namespace WorkbookReader
