#include "3-components/SqliteRowReader.h"

#include "3-components/CellStore.h"
#include "3-components/SqliteHandle.h"

#include <QDateTime>
#include <QLocale>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlResult>
#include <QTime>
#include <sqlite3.h>

namespace {
sqlite3_stmt* statementHandle(const QSqlQuery& query)
{
    if (!query.result())
        return nullptr;
    const QVariant handle = query.result()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    return *static_cast<sqlite3_stmt* const*>(handle.constData());
}

QString messageOf(sqlite3* db)
{
    const QString text = QString::fromUtf8(sqlite3_errmsg(db)).trimmed();
    return text.isEmpty() ? QStringLiteral("数据库操作失败") : text;
}

void bindText(sqlite3_stmt* statement, int index, const QString& text)
{
    sqlite3_bind_text16(statement, index, text.utf16(), int(text.size() * sizeof(QChar)),
                        SQLITE_TRANSIENT);
}

// Binds the way Qt's SQLite driver does, so both paths store the same values.
int bindValue(sqlite3_stmt* statement, int index, const QVariant& value)
{
    if (value.isNull())
        return sqlite3_bind_null(statement, index);
    switch (value.userType()) {
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return sqlite3_bind_blob(statement, index, bytes.constData(), int(bytes.size()),
                                 SQLITE_TRANSIENT);
    }
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return sqlite3_bind_int64(statement, index, value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(statement, index, value.toDouble());
    case QMetaType::QDateTime:
        bindText(statement, index, value.toDateTime().toString(Qt::ISODateWithMs));
        return SQLITE_OK;
    case QMetaType::QTime:
        bindText(statement, index, value.toTime().toString(QStringLiteral("hh:mm:ss.zzz")));
        return SQLITE_OK;
    default:
        bindText(statement, index, value.toString());
        return SQLITE_OK;
    }
}
} // namespace

bool SqliteRowReader::canRead(const QSqlDatabase& db)
{
    return sqliteHandle(db) != nullptr;
}

bool SqliteRowReader::canContinue(const QSqlQuery& query)
{
    // A query that can scroll may sit on a row it took from its cache, not
    // on the statement's row; only a fresh one is safe then.
    return query.isActive() && query.isSelect() && statementHandle(query) &&
           (query.isForwardOnly() || query.at() == QSql::BeforeFirstRow);
}

SqliteRowReader::SqliteRowReader(const QSqlDatabase& db) : m_db(sqliteHandle(db)) {}

SqliteRowReader::~SqliteRowReader()
{
    sqlite3_finalize(m_statement);
}

bool SqliteRowReader::prepare(const QString& statement, const QVariantList& values, QString* error)
{
    sqlite3_finalize(m_statement);
    m_statement = nullptr;
    auto fail = [error](const QString& message) {
        if (error)
            *error = message;
        return false;
    };
    if (!m_db)
        return fail(QStringLiteral("数据库没有打开"));
    if (sqlite3_prepare16_v2(m_db, statement.utf16(), int(statement.size() * sizeof(QChar)),
                             &m_statement, nullptr) != SQLITE_OK)
        return fail(messageOf(m_db));
    if (!m_statement) // only blanks or a comment
        return fail(QStringLiteral("没有要执行的语句"));
    if (sqlite3_bind_parameter_count(m_statement) != values.size())
        return fail(QStringLiteral("语句的参数个数与给出的值个数不符"));
    for (int i = 0; i < values.size(); ++i)
        if (bindValue(m_statement, i + 1, values.at(i)) != SQLITE_OK)
            return fail(messageOf(m_db));
    return true;
}

QStringList SqliteRowReader::columnNames() const
{
    QStringList names;
    if (!m_statement)
        return names;
    const int count = sqlite3_column_count(m_statement);
    for (int i = 0; i < count; ++i) {
        // As Qt's driver names them: quotes around a name are dropped.
        QString name = QString::fromUtf8(sqlite3_column_name(m_statement, i));
        names.append(name.remove(QLatin1Char('"')));
    }
    return names;
}

bool SqliteRowReader::readAll(CellStore& cells, QString* error)
{
    if (!m_statement) {
        if (error)
            *error = QStringLiteral("没有要执行的语句");
        return false;
    }
    const bool ok = stepAll(m_db, m_statement, cells, error);
    sqlite3_reset(m_statement);
    return ok;
}

bool SqliteRowReader::stepRows(const std::function<void(sqlite3_stmt*)>& row, QString* error)
{
    if (!m_statement) {
        if (error)
            *error = QStringLiteral("没有要执行的语句");
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(m_statement)) == SQLITE_ROW)
        row(m_statement);
    const bool ok = rc == SQLITE_DONE;
    if (!ok && error)
        *error = messageOf(m_db);
    sqlite3_reset(m_statement);
    return ok;
}

bool SqliteRowReader::readRest(QSqlQuery& query, CellStore& cells, QString* error)
{
    sqlite3_stmt* statement = statementHandle(query);
    if (!statement)
        return false;
    // The next row is taken through the query, so that its position and the
    // statement's stay the same (it has already stepped onto its first row
    // when it ran); that row and the rest are then read from the statement.
    if (!query.next()) {
        query.finish();
        return true;
    }
    readRow(statement, cells);
    const bool ok = stepAll(sqlite3_db_handle(statement), statement, cells, error);
    // The statement is done (or failed): nothing more for the query to read.
    query.finish();
    return ok;
}

bool SqliteRowReader::stepAll(sqlite3* db, sqlite3_stmt* statement, CellStore& cells,
                              QString* error)
{
    for (;;) {
        const int rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW) {
            readRow(statement, cells);
        } else if (rc == SQLITE_DONE) {
            return true;
        } else {
            if (error)
                *error = messageOf(db);
            return false;
        }
    }
}

void SqliteRowReader::readRow(sqlite3_stmt* statement, CellStore& cells)
{
    const int row = cells.appendEmptyRow();
    const int count = std::min(sqlite3_column_count(statement), cells.columnCount());
    for (int c = 0; c < count; ++c) {
        // One call per cell takes the connection's lock; the value's own
        // accessors do not. The statement is only ever used from this thread.
        sqlite3_value* value = sqlite3_column_value(statement, c);
        switch (sqlite3_value_type(value)) {
        case SQLITE_NULL:
            break;
        case SQLITE_FLOAT:
            // The text QVariant gives a double.
            cells.setText(
                row, c,
                QString::number(sqlite3_value_double(value), 'g', QLocale::FloatingPointShortest));
            break;
        case SQLITE_BLOB: {
            const char* bytes = static_cast<const char*>(sqlite3_value_blob(value));
            cells.setTextUtf8(row, c, QByteArrayView(bytes, sqlite3_value_bytes(value)));
            break;
        }
        default: { // text, and integers as their decimal digits
            const char* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
            cells.setTextUtf8(row, c, QByteArrayView(text, sqlite3_value_bytes(value)));
            break;
        }
        }
    }
}
