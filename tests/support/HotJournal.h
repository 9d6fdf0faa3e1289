#pragma once

#include <QString>

// Leaves the database at path as a crash does: a child process changes every
// recipient's address in one transaction, with pages already written into the
// file, and is killed with SIGKILL before it commits. Afterwards the file is
// torn and its journal lies beside it. False if no journal was left.
bool leaveHotJournal(const QString& path);

// Overwrites length bytes at offset with pattern bytes (a damaged disk).
bool overwriteBytes(const QString& path, qint64 offset, qint64 length, char pattern);
