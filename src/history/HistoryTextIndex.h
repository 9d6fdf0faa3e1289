#pragma once

#include <QList>
#include <QString>

// The history's filter columns in memory, one column read the first time it
// is filtered on, so that a keystroke in the filter box scans a few megabytes
// instead of the database file. Results are those of the filtered list's
// "column LIKE '%text%' ESCAPE '\'" (ASCII letters without case), in the
// list's order: by type, then FID. Every write to the history from the list
// tells the index; an envelope saved since it was read (a higher FID), or a
// database opened anew, starts it afresh.
namespace HistoryTextIndex {

bool find(const QString& column, const QString& text, QList<int>* fids, QString* error);

void envelopeChanged(int fid);
void envelopeRemoved(int fid);
void allRemoved();

} // namespace HistoryTextIndex
