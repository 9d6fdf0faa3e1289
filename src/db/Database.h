#pragma once

#include <QSqlDatabase>
#include <QString>

// The program's one database connection and its file.
namespace Database {

// The shared connection every window runs its statements on.
QSqlDatabase SharedConnection();

// (Re)opens SharedConnection on AppPaths::databaseFile(). A missing file is
// created with the schema and the seed rows (first start of an installation);
// an existing file is opened as it is and never overwritten. On failure the
// error is shown (caption "错误提示"), the connection stays closed and false is
// returned.
bool OpenDatabase();

// Opens without showing anything; the reason of a failure in *error.
bool open(const QString& path, QString* error);
void close();
bool isOpen();

// Writes a new database with schema and seed rows at path. The file is built
// under a temporary name and renamed, so a failure leaves nothing behind.
bool createFile(const QString& path, QString* error);

// Whether the file at path is a database holding this program's tables. The
// file is only read.
bool isProgramDatabase(const QString& path, QString* error);

// Number of rows of one of the program's tables; 0 on an empty table or error.
int CountRows(const QString& table);

} // namespace Database
