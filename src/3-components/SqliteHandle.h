#pragma once

class QSqlDatabase;
struct sqlite3;

// The native handle of an open SQLite connection, for reads that go past
// QSqlQuery; nullptr for a closed connection or another engine.
sqlite3* sqliteHandle(const QSqlDatabase& db);
