#pragma once

#include <QString>

// The maintenance program's type files without a window:
//   envelope-maintenance --export-types FOLDER   every own envelope type → FOLDER/<name>.json
//   envelope-maintenance --import-type FILE      a type file → a new own type
// Each prints what it did (or why not) and returns 0 on success, 1 on failure.
namespace TypeFileCommands {
int exportTypes(const QString& folder);
int importType(const QString& file);
} // namespace TypeFileCommands
