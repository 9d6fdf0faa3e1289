#pragma once

#include <QStringList>

// The maintenance program's commands for a nightly job, without a window:
//   envelope-maintenance --backup FILE     the database (a desk's file, or the
//                                          shared database through pg_dump) → FILE
//   envelope-maintenance --restore FILE    FILE → the database, keeping a safety
//                                          copy of what it replaces
// Each prints what it did (or why not) and exits 0 on success, 1 on failure,
// 2 on a command it does not understand.
namespace MaintenanceCommandLine {

// Whether the arguments (argv[1] on) name one of these commands.
bool handles(const QStringList& arguments);
// Runs it; the program's exit code.
int run(const QStringList& arguments);

} // namespace MaintenanceCommandLine
