#pragma once

#include <QString>

// The administrator's one-time set-up of a shared database, as a psql
// script (docs/server-setup.sql): the owner role and the desks' role, the
// database, citext, the program's tables with their seed rows, the change
// notices' function and triggers, and for the desks exactly the rights they
// need (rows of the tables, the sequences for pg_dump, LISTEN needs none).
// Written from the same statements the program itself runs, so the script
// never drifts from the program.
namespace ServerSetupScript {
QString text();
} // namespace ServerSetupScript
