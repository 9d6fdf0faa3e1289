#include "3-components/XlsSheetReader.h"

#include <QFile>
#include <freexl.h>

namespace XlsSheetReader {

bool read(const QString& path, QList<QStringList>* rows, QList<int>* lines, QString* error)
{
    const void* handle = nullptr;
    const QByteArray file = QFile::encodeName(path);
    if (freexl_open(file.constData(), &handle) != FREEXL_OK) {
        if (handle)
            freexl_close(handle);
        *error = QStringLiteral("不是可以读取的 Excel 97-2003 (.xls) 文件。");
        return false;
    }
    unsigned int rowCount = 0;
    unsigned short columnCount = 0;
    if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK ||
        freexl_worksheet_dimensions(handle, &rowCount, &columnCount) != FREEXL_OK) {
        freexl_close(handle);
        *error = QStringLiteral("读不到文件中的第一张工作表。");
        return false;
    }
    rows->clear();
    lines->clear();
    for (unsigned int r = 0; r < rowCount; ++r) {
        QStringList row;
        bool empty = true;
        for (unsigned short c = 0; c < columnCount; ++c) {
            FreeXL_CellValue cell;
            QString text;
            if (freexl_get_cell_value(handle, r, c, &cell) == FREEXL_OK) {
                switch (cell.type) {
                case FREEXL_CELL_INT:
                    text = QString::number(cell.value.int_value);
                    break;
                case FREEXL_CELL_DOUBLE:
                    text = QString::number(cell.value.double_value, 'g', 15);
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    text = QString::fromUtf8(cell.value.text_value);
                    break;
                default:
                    break;
                }
            }
            empty = empty && text.isEmpty();
            row << text;
        }
        if (!empty) {
            rows->append(row);
            lines->append(int(r) + 1);
        }
    }
    freexl_close(handle);
    return true;
}

} // namespace XlsSheetReader
