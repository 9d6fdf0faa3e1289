#pragma once

#include "3-components/SearchMemory.h"

#include <QList>
#include <QString>

// The history list's order, its dates and its filter columns in memory, so
// that opening the list, a keystroke in the filter box and a change of the
// date range walk a few megabytes instead of the database file. Each part is
// read the first time it is needed, through the small index that holds it
// (a column's index, not the table), and kept compact: the keys as an int
// vector, a date as one integer, a column's texts in one buffer.
//
// Results are those of the filtered list's statement ("column LIKE
// '%text%' ESCAPE '\'", ASCII letters without case; "FPostPrintDate >= first
// AND FPostPrintDate <= last"), in the list's order: by type, then FID. Every
// write to the history from the list tells the index; an envelope saved since
// it was read (a higher FID) is put in place, a database opened anew starts
// it afresh (SearchMemory).
// For the desk's own SQLite file: on a shared database the server answers.
namespace HistoryTextIndex {

// A date range as the statement binds it: ISO dates, both included.
struct Dates
{
    QString first, last;
};

// Every FID of the history in the list's order.
bool listOrder(QList<int>* fids, QString* error);

// The FIDs, in the list's order, of the rows whose `column` contains `text`
// (no text condition when `column` is empty) and whose date lies in `dates`
// (no date condition when null).
bool find(const QString& column, const QString& text, const Dates* dates, QList<int>* fids,
          QString* error);

// Reads a filter column or the dates now rather than on their first use (the
// window reads a column when its condition is chosen). False with *error.
bool readColumn(const QString& column, QString* error);
bool readDates(QString* error);

// Held by each history list window: when the last one closes, what is held
// in memory (the history's part of SearchMemory) is released.
class InUse
{
public:
    InUse();
    ~InUse();
    InUse(const InUse&) = delete;
    InUse& operator=(const InUse&) = delete;

private:
    SearchMemory::Hold m_hold;
};

void envelopeChanged(int fid);
void envelopeRemoved(int fid);
void allRemoved();

} // namespace HistoryTextIndex
