/*
 * Reads the ordered keys of a long list, and later the rows for some of those keys. On SQLite both
 * go through the native statement interface, on other databases through QSqlQuery, with a shorter
 * way for the keys on PostgreSQL. Rows are asked for in groups with an IN list, which promises no
 * order, so they are gathered by key first and then laid out in the order requested.
 */
#include "3-components/KeyedRowReads.h"

#include "2-db/Database.h"
#include "2-db/Sql.h"
#include "3-components/SqliteHandle.h"

#include <QHash>
#include <QLocale>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>
#include <sqlite3.h>

namespace KeyedRowReads {

namespace {
// Each key takes one placeholder and databases limit how many a statement may have; 1,200 keys
// become groups of 500, 500 and 200.
constexpr int kKeysPerRead = 500;

// On a server the keys come back as one text: a row per key costs a message
// and a result each, a long list a few hundred milliseconds more. An array
// built from a sub-select keeps that sub-select's ORDER BY (an aggregate over
// a sorted sub-select is not promised to).
bool readServerKeys(const QSqlDatabase& db, const QString& statement, const QVariantList& values,
                    QList<int>* keys, QString* error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!Sql::exec(q,
                   QStringLiteral("SELECT array_to_string(ARRAY(") + statement +
                       QStringLiteral("), ',')"),
                   values, error))
        return false;
    if (!q.next())
        return true;
    const QString text = q.value(0).toString();
    // A guess of about six characters for a key and its comma; it only saves reallocations.
    keys->reserve(text.size() / 6);
    // No rows give an empty text, and skipping empty parts then yields no keys instead of a single
    // 0.
    for (QStringView key : QStringView(text).split(QLatin1Char(','), Qt::SkipEmptyParts))
        keys->append(key.toInt());
    return true;
}
} // namespace

bool readKeys(const QString& statement, const QVariantList& values, QList<int>* keys,
              QString* error)
{
    // Emptied before anything can fail; a failure while stepping leaves the keys read until then.
    keys->clear();
    const QSqlDatabase db = Database::SharedConnection();
    sqlite3* native = sqliteHandle(db);
    if (!native && db.driverName() == QLatin1String("QPSQL"))
        return readServerKeys(db, statement, values, keys, error);
    if (!native) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!Sql::exec(q, statement, values, error))
            return false;
        while (q.next())
            keys->append(q.value(0).toInt());
        return true;
    }
    sqlite3_stmt* s = nullptr;
    // The message is copied before the statement is finalized, as it belongs to the connection and
    // later calls may replace it. Finalizing is also right after a failed prepare, where s is null
    // and nothing happens.
    auto fail = [&] {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(native));
        sqlite3_finalize(s);
        return false;
    };
    // SQLite takes the length in bytes, two for each QChar.
    if (sqlite3_prepare16_v2(native, statement.utf16(), int(statement.size() * sizeof(QChar)), &s,
                             nullptr) != SQLITE_OK)
        return fail();
    for (int i = 0; i < values.size(); ++i) {
        // Placeholders count from 1. Only values of type Int are bound as integers, others as
        // their text. SQLITE_TRANSIENT makes SQLite copy that text, which is gone after this turn
        // of the loop.
        const QString text = values.at(i).toString();
        const int rc =
            values.at(i).typeId() == QMetaType::Int
                ? sqlite3_bind_int64(s, i + 1, values.at(i).toLongLong())
                : sqlite3_bind_text16(s, i + 1, text.utf16(), int(text.size() * sizeof(QChar)),
                                      SQLITE_TRANSIENT);
        if (rc != SQLITE_OK)
            return fail();
    }
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW)
        keys->append(sqlite3_column_int(s, 0));
    // The loop ends on any result but a row, so only SQLITE_DONE tells a complete read from an
    // error.
    if (rc != SQLITE_DONE)
        return fail();
    sqlite3_finalize(s);
    return true;
}

namespace {
// The same read straight from SQLite: a page of a long list costs no
// QVariant per cell.
bool readGroupsNatively(sqlite3* native, const QString& select, const QString& keyName,
                        int keyColumn, const QList<int>& keys, QHash<int, QStringList>* byKey,
                        QString* error)
{
    for (qsizetype from = 0; from < keys.size(); from += kKeysPerRead) {
        const QList<int> group = keys.mid(from, kKeysPerRead);
        // Only question marks vary with the keys; select and keyName go into the statement as they
        // are and must be valid SQL.
        const QString statement =
            select + QStringLiteral(" WHERE ") + keyName + QStringLiteral(" IN (") +
            QStringList(group.size(), QStringLiteral("?")).join(QLatin1Char(',')) +
            QLatin1Char(')');
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare16_v2(native, statement.utf16(), int(statement.size() * sizeof(QChar)),
                                 &s, nullptr) != SQLITE_OK) {
            if (error)
                *error = QString::fromUtf8(sqlite3_errmsg(native));
            sqlite3_finalize(s);
            return false;
        }
        for (qsizetype i = 0; i < group.size(); ++i)
            sqlite3_bind_int64(s, int(i + 1), group.at(i));
        const int count = sqlite3_column_count(s);
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            QStringList row;
            row.reserve(count);
            for (int c = 0; c < count; ++c) {
                switch (sqlite3_column_type(s, c)) {
                case SQLITE_NULL:
                    // A null stays a null QString, different from an empty text.
                    row.append(QString());
                    break;
                case SQLITE_FLOAT: // as QVariant writes a double
                    row.append(QString::number(sqlite3_column_double(s, c), 'g',
                                               QLocale::FloatingPointShortest));
                    break;
                // Integers, texts and blobs are all taken as text. sqlite3_column_text must come
                // before sqlite3_column_bytes, since the conversion to UTF-8 decides the byte
                // count.
                default: {
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
                    row.append(QString::fromUtf8(text, sqlite3_column_bytes(s, c)));
                    break;
                }
                }
            }
            // The key is read from the row itself, so select has to include it at keyColumn.
            byKey->insert(sqlite3_column_int(s, keyColumn), row);
        }
        if (rc != SQLITE_DONE) {
            if (error)
                *error = QString::fromUtf8(sqlite3_errmsg(native));
            sqlite3_finalize(s);
            return false;
        }
        // Every group prepares its own statement, so each way out of the loop has to finalize it.
        sqlite3_finalize(s);
    }
    return true;
}
} // namespace

bool readRowsByKey(const QString& select, const QString& keyName, int keyColumn,
                   const QList<int>& keys, QList<QStringList>* rows, QString* error)
{
    // Stays empty on failure: rows are added only after every group has been read.
    rows->clear();
    QHash<int, QStringList> byKey;
    byKey.reserve(keys.size());
    const QSqlDatabase db = Database::SharedConnection();
    if (sqlite3* native = sqliteHandle(db)) {
        if (!readGroupsNatively(native, select, keyName, keyColumn, keys, &byKey, error))
            return false;
    } else {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        for (qsizetype from = 0; from < keys.size(); from += kKeysPerRead) {
            const QList<int> group = keys.mid(from, kKeysPerRead);
            QStringList marks(group.size(), QStringLiteral("?"));
            QVariantList values;
            values.reserve(group.size());
            for (int k : group)
                values.append(k);
            if (!Sql::exec(q,
                           select + QStringLiteral(" WHERE ") + keyName + QStringLiteral(" IN (") +
                               marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                           values, error))
                return false;
            // Taken once per group, after the statement has run and its columns are known.
            const int count = q.record().count();
            while (q.next()) {
                QStringList row;
                row.reserve(count);
                for (int c = 0; c < count; ++c) {
                    const QVariant v = q.value(c);
                    row.append(v.isNull() ? QString() : v.toString());
                }
                byKey.insert(row.value(keyColumn).toInt(), row);
            }
            // Releases the result before the same query object runs the next group.
            q.finish();
        }
    }
    rows->reserve(keys.size());
    // Keys 9, 4, 7 with 4 deleted give the row of 9, an empty list and the row of 7, so callers
    // can match rows to keys by position.
    for (int k : keys)
        rows->append(byKey.value(k));
    return true;
}

} // namespace KeyedRowReads
