#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Reads the first sheet of an .xlsx file (Excel 2007 and later) every cell as
// the text it shows, as XlsSheetReader reads an .xls: whole numbers without a
// decimal point (postal codes, telephone numbers), dates as yyyy-MM-dd.
// Shared and inline strings both count; phonetic guides are left out. Rows of
// only empty cells are left out; lines[i] is the sheet row (from 1) of rows[i].
namespace XlsxSheetReader {
bool read(const QString& path, QList<QStringList>* rows, QList<int>* lines, QString* error);
}
