#pragma once

#include "2-db/DatabaseChoice.h"

#include <QStringList>

// The tables of the program's database. Every table is STRICT (a value of the
// wrong type is refused) and every text column compares without regard to the
// case of Latin letters.
//
// On PostgreSQL the same tables, columns and checks: text columns are citext
// (case-insensitive =, <, ORDER BY and LIKE, with ordinary indexes), integers
// 64-bit as in SQLite, auto numbers identity columns. The batch queue gets
// SQLite's implicit rowid as a column of that name.
namespace Schema {
QStringList createStatements(DatabaseChoice::Engine engine = DatabaseChoice::Engine::Sqlite);
// The indexes alone ("IF NOT EXISTS"): a database made by an earlier version
// gets the ones it lacks when it is opened.
QStringList indexStatements();
// "ALTER TABLE t ADD COLUMN c type" for each column a later version added to
// a table (the CREATE TABLE statements hold them already): a database made
// by an earlier version gets the ones it lacks when it is opened.
QStringList addedColumnStatements(DatabaseChoice::Engine engine);
// The names of all tables, in creation order.
QStringList tableNames();
// The program's spelling of a column name that PostgreSQL gives in lower
// case ("fclientname" → "FClientName"); other names as they are.
QString spelledColumn(const QString& name);
// Statements that set each identity column's next value above the rows
// present (after rows were inserted with their own FID). PostgreSQL only.
QStringList identityResetStatements();
} // namespace Schema
