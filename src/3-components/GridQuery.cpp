/*
 * Runs a statement and puts its rows, with the column names as captions, into a GridModel.
 * Connections that SqliteRowReader can read go straight from the reader into a memory store;
 * others run as a QSqlQuery whose values pass one by one as text. A statement that cannot be
 * prepared or run leaves the model untouched, but a failure while reading still replaces its
 * contents and returns false.
 */
#include "3-components/GridQuery.h"

#include "2-db/Database.h"
#include "2-db/Schema.h"
#include "2-db/Sql.h"
#include "3-components/GridModel.h"
#include "3-components/MemoryGridRows.h"
#include "3-components/SqliteRowReader.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace GridQuery {

bool show(GridModel& model, QSqlQuery& query, QString* error)
{
    const QSqlRecord record = query.record();
    QStringList captions;
    for (int i = 0; i < record.count(); ++i)
        captions.append(Schema::spelledColumn(record.fieldName(i)));
    if (SqliteRowReader::canContinue(query)) {
        auto rows = std::make_unique<MemoryGridRows>(int(captions.size()));
        const bool ok = SqliteRowReader::readRest(query, rows->cells(), error);
        model.showRows(captions, std::move(rows));
        return ok;
    }
    const int count = record.count();
    model.showRows(captions, [&](QStringList& row) {
        if (!query.next())
            return false;
        // The list comes back with the previous row's texts; each cell is overwritten below.
        row.resize(count);
        for (int i = 0; i < count; ++i) {
            const QVariant value = query.value(i);
            row[i] = value.isNull() ? QString() : value.toString();
        }
        return true;
    });
    // next() returns false at the end and on failure alike, so lastError() has to tell them apart.
    if (!query.lastError().isValid())
        return true;
    if (error)
        *error = query.lastError().text();
    return false;
}

bool showStatement(GridModel& model, const QString& statement, const QVariantList& values,
                   QString* error)
{
    return showStatement(model, Database::SharedConnection(), statement, values, error);
}

bool showStatement(GridModel& model, const QSqlDatabase& db, const QString& statement,
                   const QVariantList& values, QString* error)
{
    if (!SqliteRowReader::canRead(db)) {
        QSqlQuery query(db);
        // Must be set before the query runs; it spares Qt from caching rows already passed.
        query.setForwardOnly(true);
        if (!Sql::exec(query, statement, values, error))
            return false;
        return show(model, query, error);
    }
    SqliteRowReader reader(db);
    if (!reader.prepare(statement, values, error))
        return false;
    const QStringList captions = reader.columnNames();
    auto rows = std::make_unique<MemoryGridRows>(int(captions.size()));
    const bool ok = reader.readAll(rows->cells(), error);
    model.showRows(captions, std::move(rows));
    return ok;
}

} // namespace GridQuery
