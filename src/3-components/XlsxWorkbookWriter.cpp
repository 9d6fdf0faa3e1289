/*
 * Streams a grid into an .xlsx file through libxlsxwriter functions resolved at run time. xlsx()
 * hands out one shared table of function pointers, and write() goes on only when that table is
 * complete. The steps then run in a fixed order: workbook, sheet and text format, column widths,
 * cells row by row, close. Errors from the cells and from closing meet in one variable, which
 * decides whether the file stays or is removed.
 */
#include "3-components/XlsxWorkbookWriter.h"

#include "1-platform/OnDemandLibrary.h"
#include "3-components/GridModel.h"
#include "3-components/SheetColumnWidth.h"

#include <QFile>
#include <xlsxwriter.h>

namespace {
// libxlsxwriter brings libcrypto with it: loaded when the first .xlsx file is
// written.
struct XlsxCalls
{
    decltype(&::workbook_new_opt) newWorkbook = nullptr;
    decltype(&::workbook_add_worksheet) addWorksheet = nullptr;
    decltype(&::workbook_add_format) addFormat = nullptr;
    decltype(&::format_set_num_format) setNumFormat = nullptr;
    decltype(&::worksheet_set_column_opt) setColumn = nullptr;
    decltype(&::worksheet_write_string) writeString = nullptr;
    decltype(&::workbook_close) close = nullptr;
    decltype(&::lxw_strerror) errorText = nullptr;
    bool complete = false;
};

// Incomplete calls, with the reason in loadError, when libxlsxwriter cannot be loaded.
const XlsxCalls& xlsx(QString* loadError)
{
    static OnDemandLibrary library(QStringLiteral("xlsxwriter"), 4);
    // Runs once, on the first call, so a failed load is remembered and not tried again while the
    // program runs.
    static const XlsxCalls calls = [] {
        XlsxCalls c;
        // The chain stops at the first name that does not resolve, so complete is true only when
        // every pointer is set.
        c.complete = library.load() && library.resolve("workbook_new_opt", c.newWorkbook) &&
                     library.resolve("workbook_add_worksheet", c.addWorksheet) &&
                     library.resolve("workbook_add_format", c.addFormat) &&
                     library.resolve("format_set_num_format", c.setNumFormat) &&
                     library.resolve("worksheet_set_column_opt", c.setColumn) &&
                     library.resolve("worksheet_write_string", c.writeString) &&
                     library.resolve("workbook_close", c.close) &&
                     library.resolve("lxw_strerror", c.errorText);
        return c;
    }();
    *loadError = library.problem();
    return calls;
}
} // namespace

namespace XlsxWorkbookWriter {

bool write(const GridModel& grid, const QString& path, const QString& sheetName, QString* error,
           const std::function<void(int rowsDone, int rowsTotal)>& progress)
{
    // Constant memory: rows go to the file as they are written, so a large
    // list does not have to fit in memory twice.
    QString loadError;
    const XlsxCalls& lxw = xlsx(&loadError);
    if (!lxw.complete) {
        *error = QStringLiteral("libxlsxwriter: ") + loadError;
        return false;
    }
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* book = lxw.newWorkbook(file.constData(), &options);
    if (!book) {
        *error = QStringLiteral("cannot create the workbook");
        return false;
    }
    const QByteArray name = sheetName.toUtf8();
    lxw_worksheet* sheet = lxw.addWorksheet(book, name.constData());
    lxw_format* text = lxw.addFormat(book);
    // "@" is Excel's text format: a cell such as 00123 stays text even after it is edited there.
    lxw.setNumFormat(text, "@");
    const int rows = grid.rowCount();
    const int columns = grid.columnCount();
    // Widths as the .xls export gives them (set before the first row: the
    // rows go to the file as they are written).
    const std::vector<int> widths = SheetColumnWidth::measure(grid);
    for (int c = 0; c < columns; ++c) {
        lxw_row_col_options hidden{};
        hidden.hidden = grid.isHidden(c) ? 1 : 0;
        // Indexed by grid column, so widths needs an entry for hidden columns too.
        lxw.setColumn(sheet, lxw_col_t(c), lxw_col_t(c), widths[size_t(c)], nullptr, &hidden);
    }
    lxw_error failure = LXW_NO_ERROR;
    // Rows must go in ascending order: in constant memory mode a row already flushed cannot be
    // written again. The first error ends both loops.
    for (int r = 0; r < rows && failure == LXW_NO_ERROR; ++r) {
        for (int c = 0; c < columns && failure == LXW_NO_ERROR; ++c) {
            const QStringView cell = grid.cell(r, c);
            if (cell.isEmpty())
                continue;
            const QByteArray utf8 = cell.toUtf8();
            failure = lxw.writeString(sheet, lxw_row_t(r), lxw_col_t(c), utf8.constData(), text);
        }
        // Reports after rows 1024, 2048 and so on; the call after closing covers the remainder, so
        // 1500 rows give 1024, then 1500.
        if (progress && r % 1024 == 1023)
            progress(r + 1, rows);
    }
    // Closing also frees the workbook, so it runs after a failed cell too, and book must not be
    // used afterwards. The cell's error, being the earlier one, is kept over that of closing.
    const lxw_error closed = lxw.close(book);
    if (failure == LXW_NO_ERROR)
        failure = closed;
    if (failure != LXW_NO_ERROR) {
        *error = QString::fromUtf8(lxw.errorText(failure));
        QFile::remove(path);
        return false;
    }
    if (progress)
        progress(rows, rows);
    return true;
}

} // namespace XlsxWorkbookWriter
