#pragma once

#include <QString>

class QSqlDatabase;

// The rows a new database holds: the settings row, the built-in account and
// the six standard envelope types with their layouts.
namespace Seed {
// Inserts the seed rows; false with *error set on failure.
bool insert(QSqlDatabase& db, QString* error);
} // namespace Seed
