#include "3-components/XlsSheetReader.h"

#include <QFile>
#include <cmath>
#include <freexl.h>

namespace XlsSheetReader {

namespace {
QString part()
{
    return QStringLiteral("第一张工作表");
}

QString cellText(const FreeXL_CellValue& cell)
{
    switch (cell.type) {
    case FREEXL_CELL_INT:
        return QString::number(cell.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return std::isfinite(cell.value.double_value)
                   ? QString::number(cell.value.double_value, 'g', 15)
                   : QString();
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return cell.value.text_value ? QString::fromUtf8(cell.value.text_value) : QString();
    default:
        return {};
    }
}
} // namespace

SheetTable read(const QString& path, SheetLimits::Budget* budget)
{
    using namespace SheetLimits;
    Budget ownBudget;
    if (!budget)
        budget = &ownBudget;
    SheetTable table;
    if (QFile(path).size() > Bytes) {
        table.fail(exceeded(QStringLiteral("Excel 文件"), QString(), bytesLimit()));
        return table;
    }
    const void* handle = nullptr;
    const QByteArray file = QFile::encodeName(path);
    if (freexl_open(file.constData(), &handle) != FREEXL_OK) {
        if (handle)
            freexl_close(handle);
        table.fail(QStringLiteral("不是可以读取的 Excel 97-2003 (.xls) 文件。"));
        return table;
    }
    unsigned int rowCount = 0;
    unsigned short columnCount = 0;
    if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK ||
        freexl_worksheet_dimensions(handle, &rowCount, &columnCount) != FREEXL_OK) {
        freexl_close(handle);
        table.fail(QStringLiteral("读不到文件中的第一张工作表。"));
        return table;
    }
    const unsigned short columns = qMin<unsigned short>(columnCount, Columns);
    QString failure;
    for (unsigned int r = 0; r < rowCount && failure.isEmpty(); ++r) {
        const QString where = rowText(qint64(r) + 1);
        if (r >= unsigned(Rows)) {
            failure = exceeded(part(), where, rowLimit());
            break;
        }
        budget->progress(r, rowCount);
        if (budget->cancelled()) {
            failure = SheetLimits::cancelled();
            break;
        }
        if (!budget->timeLeft()) {
            failure = exceeded(part(), where, timeLimit());
            break;
        }
        QStringList row;
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue cell;
            if (freexl_get_cell_value(handle, r, c, &cell) != FREEXL_OK)
                continue;
            const QString text = cellText(cell);
            if (text.isEmpty())
                continue;
            if (text.size() > CellChars)
                failure = exceeded(part(), where, cellLimit());
            else if (!budget->takeCell())
                failure = exceeded(part(), where, cellsLimit());
            else if (!budget->takeText(text.size()))
                failure = exceeded(part(), where, textLimit());
            if (!failure.isEmpty())
                break;
            while (row.size() < c)
                row << QString();
            row << text;
        }
        if (!row.isEmpty()) {
            table.rows.append(row);
            table.lines.append(int(r) + 1);
        }
    }
    freexl_close(handle);
    if (!failure.isEmpty())
        table.fail(failure);
    return table;
}

} // namespace XlsSheetReader
