#pragma once

#include <QSqlDatabase>
#include <QString>

// What a database written by an earlier version lacks, added when it is
// opened: seed rows of new layout items, columns, indexes, the batch queue's
// key. A new database gets everything at once (Database::createTables, in
// Migration.cpp too).
namespace Migration {

// A desk's file. Fails (with *error) only when the seed rows cannot be
// added; a file that cannot take the columns or indexes still works.
bool upgradeFile(QSqlDatabase& db, QString* error);

// A shared database. The columns, indexes and key only for the tables'
// owner: a desk's limited role leaves them to the administrator's script.
bool upgradeServer(QSqlDatabase& db, bool owner, QString* error);

} // namespace Migration
