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

bool read(const QString& path, QList<QStringList>* rows, QList<int>* lines, QString* error)
{
    return isXlsx(path) ? XlsxSheetReader::read(path, rows, lines, error)
                        : XlsSheetReader::read(path, rows, lines, error);
}

} // namespace WorkbookReader
