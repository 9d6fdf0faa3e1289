#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Reads the first sheet of an .xls file (Excel 97-2003) with libfreexl, every
// cell as the text it shows: whole numbers without a decimal point, dates as
// yyyy-MM-dd. Rows of only empty cells are left out; lines[i] is the sheet
// row (from 1) of rows[i].
namespace XlsSheetReader {
bool read(const QString& path, QList<QStringList>* rows, QList<int>* lines, QString* error);
}
