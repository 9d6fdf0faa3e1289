/*
 * Picks the reader by the file name's ending alone, ignoring case; read() sends every name not
 * ending in .xlsx to the .xls reader, even one isWorkbook() would reject.
 */
#include "3-components/WorkbookReader.h"

#include "3-components/XlsSheetReader.h"
#include "3-components/XlsxSheetReader.h"

namespace WorkbookReader {

namespace {
bool isXlsx(const QString& path)
{
    return path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive);
}
} // namespace

bool isWorkbook(const QString& path)
{
    return isXlsx(path) || path.endsWith(QStringLiteral(".xls"), Qt::CaseInsensitive);
}

SheetTable read(const QString& path, SheetLimits::Budget* budget)
{
    return isXlsx(path) ? XlsxSheetReader::read(path, budget) : XlsSheetReader::read(path, budget);
}

} // namespace WorkbookReader
