#pragma once

#include <QString>

// The first 100 bytes of an SQLite file, checked without reading further: a
// start-up reads these instead of every page (PRAGMA quick_check), which on
// a large file takes seconds and, with the pages out of the system's cache,
// minutes.
namespace SqliteFileHeader {

// Empty when the header is sound and the file as long as the header says;
// otherwise what is wrong, for the message that names the damaged file.
QString problem(const QString& path);

} // namespace SqliteFileHeader
