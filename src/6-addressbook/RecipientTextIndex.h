#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The searched columns of the address book in memory, one column read the
// first time it is searched, so that a filter keystroke or an Enter in the
// envelope form is a scan of a few megabytes rather than of the database
// file. Results are those of "column LIKE '%text%' ESCAPE '\'" with %, _ and
// \ in the text escaped (ASCII letters without case). Every write to the
// address book tells the index (recipientStored, recipientRemoved,
// recipientsReplaced); a database opened anew starts it afresh.
namespace RecipientTextIndex {

// The FIDs, ascending, of the recipients whose column contains text; the
// column is a column name of Qel_ZuziZozoClientList.
bool find(const QString& column, const QString& text, QList<int>* fids, QString* error);
// The same for recipients whose text is in any of the columns.
bool findAny(const QStringList& columns, const QString& text, QList<int>* fids, QString* error);

void recipientStored(int fid);
void recipientRemoved(int fid);
// Many rows written at once (an import): read again when next searched.
void recipientsReplaced();

// Reads the columns now (the benchmarks time the search apart from this).
bool prepare(const QStringList& columns, QString* error);

} // namespace RecipientTextIndex
