#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The first sheet of a workbook file, read by its kind: .xls (Excel 97-2003)
// or .xlsx (Excel 2007 and later). Every cell comes as the text it shows.
namespace WorkbookReader {
// Whether the file's name says it is a workbook this reader knows (not CSV).
bool isWorkbook(const QString& path);
bool read(const QString& path, QList<QStringList>* rows, QList<int>* lines, QString* error);
} // namespace WorkbookReader
