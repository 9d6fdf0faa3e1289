#pragma once

#include <QString>
#include <QStringList>

class QSqlDatabase;

// The address book's contains-index on a desk's SQLite file: a full-text
// table of trigrams (FTS5, trigram tokenizer) over the searched text columns
// of Qel_ZuziZozoClientList, kept by triggers with every write, whoever
// writes. A text of three characters or more is looked up in it instead of
// scanning the table, so the first search of a fresh program answers at
// once. It only finds candidates: the trigrams fold more letters than LIKE
// does, so the statement keeps its LIKE conditions and the matches stay
// exactly those of "column LIKE '%text%'". A shared PostgreSQL database has
// none (the server answers there).
namespace ContainsIndex {

// The full-text table's name, and the address book's columns it holds.
QString table();
const QStringList& columns();

// On a SQLite file without it (new, or made by an earlier version): creates
// the table and its triggers and fills it from the rows, in one transaction,
// telling WorkProgress how far it is when the book is large. Nothing when it
// is there, on PostgreSQL, or where SQLite lacks FTS5.
bool add(QSqlDatabase& db, QString* error = nullptr);

// Whether the shared connection's database has it.
bool present();

// Many rows added inside the caller's transaction (an import): the insert
// trigger is set aside and the rows added since begin() go into the index in
// one statement at finish(), instead of a segment for each statement that
// fires the trigger. finish() puts the trigger back before the caller
// commits; a rollback restores it with everything else. A row added since
// begin() must not be updated or deleted before finish() (the index does
// not hold it yet): call finish() and begin() again first. Nothing on
// PostgreSQL or without the index.
class BulkAdd
{
public:
    bool begin(QSqlDatabase& db, QString* error);
    bool finish(QString* error);
    // Whether the row is one added since begin() and not yet in the index.
    bool holdsBack(qint64 fid) const { return m_active && fid > m_from; }

private:
    QSqlDatabase* m_db = nullptr;
    bool m_active = false;
    qint64 m_from = 0;
};

// Whether it answers `text` in every one of `columns`: three characters or
// more (a trigram), all of the columns held.
bool answers(const QStringList& columns, const QString& text);

// The MATCH operand for rows whose text in any of the columns contains
// `text` (bound as a parameter): {col col} : "text".
QString matchExpression(const QStringList& columns, const QString& text);

} // namespace ContainsIndex
