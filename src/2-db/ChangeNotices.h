#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

// What other desks write to a shared database, as the server tells it: a
// trigger on each told table sends the FIDs every committed statement
// inserted, changed or removed (PostgreSQL's NOTIFY on channel qel_changes),
// and the desk listens on its connection. Data held in memory beside the
// database (the recipient search columns) asks here before it answers, so a
// recipient added at one desk is found by the other's next search.
namespace ChangeNotices {

// The tables whose writes are told.
QStringList toldTables();
// The function and the triggers that tell them (for the table owner, and
// for the administrator's set-up script).
QStringList setUpStatements();

// On a shared database just opened: adds the triggers the told tables lack
// (when mayAddTriggers: the role owns the tables) and starts listening.
// False with *error when that cannot be done (triggers missing and not to be
// added): the desk then asks the server instead.
bool listen(QSqlDatabase& db, bool mayAddTriggers, QString* error);

// Whether the shared connection hears of every write to `table`.
bool isListening(const QString& table);

struct Changes
{
    QList<int> fids;   // rows inserted, changed or removed (repeats possible)
    bool many = false; // too many to name: read the table afresh
};

// The rows of `table` written since the last call, by any desk (this one
// too). A round trip to the server comes first, so every write committed
// before the call is in. False with *error when the server cannot be asked.
bool take(const QString& table, Changes* changes, QString* error);

} // namespace ChangeNotices
