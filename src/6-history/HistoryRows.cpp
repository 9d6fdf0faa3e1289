#include "6-history/HistoryRows.h"

#include "2-db/Database.h"
#include "2-db/Sql.h"
#include "3-components/GridModel.h"
#include "3-components/SheetExport.h"

#include <QSqlQuery>

namespace HistoryRows {

namespace {
// The statements end with FID, the list's hidden key.
constexpr int kFidColumn = 12;
} // namespace

bool fids(const HistoryQuery::Statement& list, QList<int>* fids, QString* error)
{
    // The statement's keys alone: a million rows to reprint need no columns.
    GridRowSource source;
    if (!HistoryQuery::listSource(list, &source, error))
        return false;
    *fids = source.keys;
    return true;
}

bool exportTo(const HistoryQuery::Statement& list, const QString& path, QString* reason,
              const std::function<void(int rowsDone, int rowsTotal)>& progress)
{
    GridModel grid;
    QString error;
    if (!grid.showStatement(list.sql, list.values, &error)) {
        *reason = error;
        return false;
    }
    grid.setColumnHidden(kFidColumn, true);
    grid.insertRowAt(1);
    grid.setRowTexts(1, 1, grid.captions());
    return ExportGridToSheet(grid, path, QStringLiteral("Sheet 1"), reason, progress);
}

} // namespace HistoryRows
