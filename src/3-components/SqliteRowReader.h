#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

class CellStore;
class QSqlQuery;
struct sqlite3;
struct sqlite3_stmt;

// Reads a statement's result rows straight from SQLite into a CellStore,
// without a QVariant per cell. Works on the native handle of an SQLite
// connection; the texts are the ones QSqlQuery would give (NULL reads as an
// empty text, numbers as QVariant writes them).
class SqliteRowReader
{
public:
    // Whether the connection is an open SQLite one that can be read natively.
    static bool canRead(const QSqlDatabase& db);
    // Whether showQuery-style reading can continue natively from `query`:
    // an active SQLite query whose statement sits on the row QSqlQuery is on.
    static bool canContinue(const QSqlQuery& query);

    explicit SqliteRowReader(const QSqlDatabase& db);
    ~SqliteRowReader();
    SqliteRowReader(const SqliteRowReader&) = delete;
    SqliteRowReader& operator=(const SqliteRowReader&) = delete;

    // Prepares the statement and binds values to its ? placeholders in
    // order, the same way Sql::exec does. False with *error on failure.
    bool prepare(const QString& statement, const QVariantList& values, QString* error);
    // The result's column names (the aliases given with "as").
    QStringList columnNames() const;
    // Steps through every row, appending each to cells (whose column count
    // must be columnNames().size()). False with *error when a step fails;
    // the rows read until then stay.
    bool readAll(CellStore& cells, QString* error);
    // Steps through every row, handing the statement, on that row, to `row`
    // (which reads its columns with sqlite3_column_*): for readers that keep
    // the values in their own form. False with *error when a step fails.
    bool stepRows(const std::function<void(sqlite3_stmt*)>& row, QString* error);

    // Appends the rest of an active query's rows: every row after the one
    // it is on, as a loop of next() would. Call only when canContinue(query).
    // The query is finished afterwards.
    static bool readRest(QSqlQuery& query, CellStore& cells, QString* error);

private:
    static bool stepAll(sqlite3* db, sqlite3_stmt* statement, CellStore& cells, QString* error);
    static void readRow(sqlite3_stmt* statement, CellStore& cells);

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_statement = nullptr;
};
