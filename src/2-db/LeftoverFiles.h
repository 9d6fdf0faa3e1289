#pragma once

#include <QStringList>

// What killed runs leave in the program's own folders: the part files of
// backups and copies (".part"), new databases not yet renamed (".new"),
// restores not yet in place (".restoring"), and the SQLite journals of those.
// Removed at the start of either program, once no other program works on the
// database. Files of other names, and anything outside the data and backup
// folders, are never touched.
namespace LeftoverFiles {

// The names removed, for the caller's log or test.
QStringList remove();

} // namespace LeftoverFiles
