#pragma once

#include <QStringList>

// The tables of the program's database. Every table is STRICT (a value of the
// wrong type is refused) and every text column compares without regard to the
// case of Latin letters.
namespace Schema {
QStringList createStatements();
// The indexes alone ("IF NOT EXISTS"): a database made by an earlier version
// gets the ones it lacks when it is opened.
QStringList indexStatements();
// The names of all tables, in creation order.
QStringList tableNames();
} // namespace Schema
