#pragma once

#include "3-components/SearchMemory.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <functional>

// The searched columns of the address book in memory, one column read the
// first time it is searched, so that a filter keystroke or an Enter in the
// envelope form is a scan of a few megabytes rather than of the database
// file. Results are those of "column LIKE '%text%' ESCAPE '\'" with %, _ and
// \ in the text escaped (ASCII letters without case). Every write to the
// address book tells the index (recipientStored, recipientRemoved,
// recipientsReplaced); a database opened anew starts it afresh (SearchMemory).
namespace RecipientTextIndex {

// The FIDs, ascending, of the recipients whose column contains text; the
// column is a column name of Qel_ZuziZozoClientList.
bool find(const QString& column, const QString& text, QList<int>* fids, QString* error);
// The same for recipients whose text is in any of the columns.
bool findAny(const QStringList& columns, const QString& text, QList<int>* fids, QString* error);

void recipientStored(int fid);
void recipientRemoved(int fid);
// The rows an import wrote, read again into the columns.
void recipientsStored(const QList<int>& fids);
// Rows written that nobody counted: read again when next searched.
void recipientsReplaced();

// Reads the columns now (the benchmarks time the search apart from this).
bool prepare(const QStringList& columns, QString* error);

// Starts reading the columns on a thread of their own (a desk's own file;
// nothing on a shared database), so that no search waits for a whole column.
void readInBackground(const QStringList& columns);
// Whether every one of the columns is in memory.
bool inMemory(const QStringList& columns);
// Calls fn once (on the main thread, while context lives) when the
// background read has put its columns in memory; with no read running (it
// may have ended since the caller's answer), from the event loop at once.
void whenRead(QObject* context, std::function<void()> fn);
// Waits for the background read and takes its columns (benchmarks, tests).
void waitForBackgroundRead();

// The first `limit` FIDs, ascending, of the recipients whose text in any of
// the columns contains text: from the columns in memory when they are
// there, else from the database (a scan in FID order that stops at the
// limit) while the columns are read in the background.
bool findFirst(const QStringList& columns, const QString& text, int limit, QList<int>* fids,
               QString* error);
// The same within the first-touch wait: before the columns are in memory a
// text the contains-index cannot answer (one or two characters) is looked
// for along the table for a few tens of milliseconds only. *complete is
// false when that time ran out before the limit or the last row: fids are
// then the first matches, in order, and the rest come once the columns are
// read (whenRead).
bool findFirst(const QStringList& columns, const QString& text, int limit, QList<int>* fids,
               bool* complete, QString* error);
// How long that look along the table may take (20 ms; tests shorten it).
void setScanBudget(int milliseconds);

// Held by each window that searches the address book (the list, the
// envelope form): when the last one closes, the columns (the address
// book's part of SearchMemory) are released.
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

// Bytes the columns in memory hold (the benchmarks).
size_t bytesHeld();

} // namespace RecipientTextIndex
