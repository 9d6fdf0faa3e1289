#pragma once

#include "3-components/SheetLimits.h"
#include "3-components/SheetTable.h"

#include <QList>
#include <QString>
#include <QStringList>

// Reads the first sheet of an .xlsx file (Excel 2007 and later) every cell as
// the text it shows, as XlsSheetReader reads an .xls: whole numbers without a
// decimal point (postal codes, telephone numbers), dates as yyyy-MM-dd.
// Shared and inline strings both count; phonetic guides are left out. Rows of
// only empty cells are left out; lines[i] is the sheet row (from 1) of rows[i].
//
// The package is read within SheetLimits, checked as it is unpacked: XML with a
// document type definition (and so any entity beyond the five predefined) is
// refused, as is a cell reference past column XFD. A cell that cannot be read
// as it stands (a shared-string number that names no string, a date out of
// range) refuses its row.
namespace XlsxSheetReader {
SheetTable read(const QString& path, SheetLimits::Budget* budget = nullptr);
bool read(const QString& path, QList<QStringList>* rows, QList<int>* lines, QString* error);
} // namespace XlsxSheetReader
