#pragma once

#include <QString>

class QSqlDatabase;
class QSqlQuery;
namespace StandardEnvelopes {
struct Item;
}

// The rows a new database holds: the settings row, the built-in account and
// the six standard envelope types with their layouts.
namespace Seed {
// Inserts the seed rows; false with *error set on failure.
bool insert(QSqlDatabase& db, QString* error);
// Adds, to layouts of an older database, the items added since (the
// recipient's phone, not printed). Run on every open; false with *error set.
bool addMissingLayoutItems(QSqlDatabase& db, QString* error);
bool insertLayoutItem(QSqlQuery& q, int itemId, const StandardEnvelopes::Item& item,
                      QString* error);
} // namespace Seed
