#pragma once

#include "2-db/DatabaseChoice.h"

#include <QSqlDatabase>
#include <QString>

// A shared PostgreSQL database made ready for the desks: its tables on first
// use, and the rights a desk's role needs.
namespace ServerSetup {

// A database without any of the program's tables gets them with the seed
// rows, in one transaction; one with only some of them is refused.
bool setUp(QSqlDatabase& db, const DatabaseChoice& choice, QString* error);

// The rights a desk needs, checked once at the start so that a role the
// administrator forgot to grant is told at once, not at its first save.
bool checkRights(QSqlDatabase& db, const DatabaseChoice& choice, QString* error);

} // namespace ServerSetup
