#pragma once

#include "3-components/SheetLimits.h"
#include "3-components/SheetTable.h"

#include <QString>

// Reads the first sheet of an .xls file (Excel 97-2003) with libfreexl, every
// cell as the text it shows: whole numbers without a decimal point, dates as
// yyyy-MM-dd. Rows of only empty cells are left out; lines[i] is the sheet
// row (from 1) of rows[i]. Read within SheetLimits.
namespace XlsSheetReader {
SheetTable read(const QString& path, SheetLimits::Budget* budget = nullptr);
}
