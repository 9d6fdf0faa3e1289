#pragma once

#include "2-db/DatabaseChoice.h"

#include <QSqlDatabase>
#include <QString>

// The program's one database connection and its file.
namespace Database {

// The shared connection every window runs its statements on.
QSqlDatabase SharedConnection();

// How much of a database file an opening reads to check it. A normal start
// reads the file's header and its table list only (a large file's pages are
// not read before the first window needs them); after an unclean end (a
// program that died with the file open, a journal to roll back) and for the
// maintenance program every page is checked (PRAGMA quick_check).
enum class Check
{
    Header,
    Whole
};

// (Re)opens SharedConnection on the database settings.ini names
// (DatabaseChoice::fromSettings): the file AppPaths::databaseFile() or a
// shared PostgreSQL database. A missing file, or a server database without
// the program's tables, is set up with the schema and the seed rows (first
// start of an installation); an existing one is opened as it is and never
// overwritten. On failure the connection stays closed, false is returned and
// *error says why; the caller shows it.
bool OpenDatabase(QString* error = nullptr, Check check = Check::Header);
// Opens the given database (a file as open(path) does, or a server).
bool open(const DatabaseChoice& choice, QString* error, Check check = Check::Header);
// The database SharedConnection was last opened on (or tried).
const DatabaseChoice& current();
// The status bar's words for it: description(), and on a server also
// which server (for a service= entry) and whether the connection is
// encrypted: "共享数据库 envelopes（PostgreSQL，db:5432，TLS 加密连接）".
QString connectionDescription();
// Points a QPSQL connection at the server as the shared one is (address,
// TLS, keepalives; the password from ~/.pgpass).
void addressServer(QSqlDatabase& db, const DatabaseChoice& choice);
// libpq's own words for why the last opening of a server failed.
QString lastConnectFailure();
// Whether SharedConnection works on a shared PostgreSQL database.
bool isShared();
// Creates the tables and seed rows on db, inside the caller's transaction.
bool createTables(QSqlDatabase& db, QString* error);

// Opens without showing anything; the reason of a failure in *error. The
// file is opened for writing first, so SQLite rolls back the journal a crash
// left beside it, and then checked (its header and the program's tables;
// every page too for Check::Whole or when a journal lay beside it): a
// damaged file is not opened and the error names the newest backup.
bool open(const QString& path, QString* error, Check check = Check::Header);
void close();
bool isOpen();
// Whether the last opening succeeded and the program has not closed the
// connection since: a server connection that is closed all the same was lost.
bool meantToBeOpen();
// Counts the connection's openings: data kept in memory beside the database
// (search indexes) belongs to the opening it was read in.
int openingCount();

// Writes a new database with schema and seed rows at path. The file is built
// under a temporary name and renamed, so a failure leaves nothing behind.
bool createFile(const QString& path, QString* error);

// Whether the file at path is a database holding this program's tables. The
// file is only read.
bool isProgramDatabase(const QString& path, QString* error);

// Whether the file at path is an undamaged database of this program: its
// tables and PRAGMA quick_check. The file is only read, so one with a journal
// to roll back is refused too.
bool isSoundProgramDatabase(const QString& path, QString* error);

// "ok" when quick_check finds nothing, else the first problems it reports.
QString quickCheck(QSqlDatabase& db);

// Files that hold the address book and the accounts are for their owner only:
// files 0600, folders 0700.
void makePrivateFile(const QString& path);
bool makePrivateFolder(const QString& path);

// The newest *.mdb in the backup folder, or empty text.
QString newestBackup();

// A readable text for a failed write: a full disk or a folder that cannot be
// written is named as such; other errors are given as they are.
QString describeWriteError(const QString& sqliteError, const QString& folder);

// Number of rows of one of the program's tables; 0 on an empty table or error.
int CountRows(const QString& table);

} // namespace Database
