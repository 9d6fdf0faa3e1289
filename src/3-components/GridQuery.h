#pragma once

#include <QString>
#include <QVariantList>

class GridModel;
class QSqlDatabase;
class QSqlQuery;

// Fills a GridModel from SQL: one column per result column, captioned with
// its name (the alias given with "as"), and exactly one row per result row.
// Hidden columns stay hidden. On SQLite the rows are read natively
// (SqliteRowReader), the fast way for long lists.
namespace GridQuery {

// The query must be active; an SQLite query is read straight from its
// statement (and finished). False with *error when reading stops on an error
// part-way (the rows read until then are shown).
bool show(GridModel& model, QSqlQuery& query, QString* error = nullptr);

// Runs a statement with values bound to its ? placeholders (as Sql::exec)
// on the shared connection, or on db. False with *error on failure: a
// statement that cannot run leaves the contents as they were, one that fails
// while its rows are read leaves the rows read until then.
bool showStatement(GridModel& model, const QString& statement, const QVariantList& values,
                   QString* error);
bool showStatement(GridModel& model, const QSqlDatabase& db, const QString& statement,
                   const QVariantList& values, QString* error);

} // namespace GridQuery
