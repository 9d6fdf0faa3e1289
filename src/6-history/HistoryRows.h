#pragma once

#include "6-history/HistoryQuery.h"

#include <QList>
#include <QString>
#include <functional>

// Every row of a history list statement, read from the database rather than
// from what a grid has loaded: the list's export and the envelopes it reprints.
namespace HistoryRows {

// The FIDs of the statement's rows, in its order; false with *error.
bool fids(const HistoryQuery::Statement& list, QList<int>* fids, QString* error);

// Writes the statement's rows, under a caption row, to an .xlsx or .xls file
// (by the path's ending) as the grid shows them, the key column hidden.
// False with *reason for the operator.
bool exportTo(const HistoryQuery::Statement& list, const QString& path, QString* reason,
              const std::function<void(int rowsDone, int rowsTotal)>& progress = {});

} // namespace HistoryRows
