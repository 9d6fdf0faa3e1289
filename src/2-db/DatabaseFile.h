#pragma once

#include "2-db/Database.h"

#include <QSqlDatabase>
#include <QString>
#include <QUuid>

// A desk's SQLite file: its settings at opening and the checks that tell a
// damaged file from one that is not this program's database. Database.cpp
// opens the shared connection with them; the file functions of Database.h
// (createFile, isProgramDatabase, ...) live beside them in DatabaseFile.cpp.
namespace DatabaseFile {

// One file is the whole database (no WAL side files), and every commit
// reaches the disk before it returns.
bool configure(QSqlDatabase& db, QString* error);

// How many of the program's tables db holds; -1 (and *error) when the table
// list cannot be read.
int countProgramTables(QSqlDatabase& db, QString* error);

// Whether an error text says the file is damaged (or no database at all).
bool isDamageError(const QString& text);

// A damaged file (or one that is no database at all) at the database's
// place: the operator is told how to get the data back.
QString damagedMessage(const QString& path, const QString& reason);

// Tables, header and (for Check::Whole) quick_check of an open connection;
// a damaged file is told from one that is not this program's database.
bool checkOpen(QSqlDatabase& db, const QString& path, Database::Check check, QString* error);

// Runs fn on a private connection to path and removes the connection after.
template <typename Fn> bool withConnection(const QString& path, const QString& options, Fn fn)
{
    const QString name = QStringLiteral("probe-") + QUuid::createUuid().toString();
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(options);
        ok = fn(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

} // namespace DatabaseFile
