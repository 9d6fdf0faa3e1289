#include "6-history/HistoryRows.h"

#include "2-db/Database.h"
#include "2-db/Sql.h"
#include "3-components/GridModel.h"
#include "3-components/GridQuery.h"
#include "3-components/SheetExport.h"

#include <QSqlQuery>

namespace HistoryRows {

namespace {
// The statements end with FID, the list's hidden key (the 12th column).
constexpr int kFidColumn = 11;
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
    if (!GridQuery::showStatement(grid, list.sql, list.values, &error)) {
        *reason = error;
        return false;
    }
    grid.setHidden(kFidColumn, true);
    grid.insertRows(0, 1);
    grid.setCellTexts(0, 0, grid.captions());
    return ExportGridToSheet(grid, path, QStringLiteral("Sheet 1"), reason, progress);
}

} // namespace HistoryRows
