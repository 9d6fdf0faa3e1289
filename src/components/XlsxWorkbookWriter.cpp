/*
 * Writes the cells of a grid to an .xlsx file with libxlsxwriter, every value as text, and reports
 * progress on the way. Captions are not written: the first grid row becomes the first sheet row.
 * Any error while writing or closing removes the file.
 */
#include "components/XlsxWorkbookWriter.h"

#include "components/GridModel.h"

#include <QFile>
#include <xlsxwriter.h>

namespace XlsxWorkbookWriter {

bool write(const GridModel& grid, const QString& path, const QString& sheetName, QString* error,
           const std::function<void(int rowsDone, int rowsTotal)>& progress)
{
    // Constant memory: rows go to the file as they are written, so a large
    // list does not have to fit in memory twice.
    lxw_workbook_options options{};
    // This mode needs the cells in ascending row order, as the loops below supply them.
    options.constant_memory = LXW_TRUE;
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* book = workbook_new_opt(file.constData(), &options);
    if (!book) {
        *error = QStringLiteral("cannot create the workbook");
        return false;
    }
    const QByteArray name = sheetName.toUtf8();
    lxw_worksheet* sheet = workbook_add_worksheet(book, name.constData());
    lxw_format* text = workbook_add_format(book);
    // The text format keeps Excel from turning entries such as 00123 into numbers when a cell is
    // edited later.
    format_set_num_format(text, "@");
    const int rows = grid.rows();
    const int columns = grid.columns();
    for (int c = 0; c < columns; ++c) {
        lxw_row_col_options hidden{};
        // isColumnHidden counts columns from 1, the sheet from 0.
        hidden.hidden = grid.isColumnHidden(c + 1) ? 1 : 0;
        worksheet_set_column_opt(sheet, lxw_col_t(c), lxw_col_t(c), LXW_DEF_COL_WIDTH, nullptr,
                                 &hidden);
    }
    lxw_error failure = LXW_NO_ERROR;
    for (int r = 0; r < rows && failure == LXW_NO_ERROR; ++r) {
        for (int c = 0; c < columns && failure == LXW_NO_ERROR; ++c) {
            const QStringView cell = grid.cell(r, c);
            if (cell.isEmpty())
                continue;
            const QByteArray utf8 = cell.toUtf8();
            failure =
                worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), utf8.constData(), text);
        }
        if (progress && r % 1024 == 1023)
            progress(r + 1, rows);
    }
    // Closing also frees the workbook, so it is done after a failed write too; the earlier error
    // is the one reported.
    const lxw_error closed = workbook_close(book);
    if (failure == LXW_NO_ERROR)
        failure = closed;
    if (failure != LXW_NO_ERROR) {
        *error = QString::fromUtf8(lxw_strerror(failure));
        QFile::remove(path);
        return false;
    }
    if (progress)
        progress(rows, rows);
    return true;
}

} // namespace XlsxWorkbookWriter
