#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class GridModel;

// Builds the "Workbook" stream of a BIFF8 (Excel 97-2003) file with one
// worksheet that holds a grid's data rows: grid cell (column c, row r) is
// sheet cell (c, r) counted from the sheet's first row and column, every cell
// a shared-string label; hidden grid columns are hidden sheet columns. The
// caller checks the format's limits first (see SheetExport).
class XlsWorkbookWriter
{
public:
    using Progress = std::function<void(int rowsDone, int rowsTotal)>;

    static QByteArray build(const GridModel& grid, const QString& sheetName,
                            const Progress& progress = {});
};
