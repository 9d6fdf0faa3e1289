/*
 * Runs SQL statements, with their values, for the rest of the database code. Both exec forms end
 * in runStatementOnce, with a connection check before it on a shared database and at most one
 * repeat after a reconnect. failure words errors for the user, and containsPattern prepares search
 * text for LIKE.
 */
#include "2-db/Sql.h"

#include "2-db/ConnectionKeeper.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

bool Sql::exec(QSqlQuery& query, const char* statement, const QVariantList& values, QString* error)
{
    return exec(query, QString::fromUtf8(statement), values, error);
}

namespace {
bool runStatementOnce(QSqlQuery& query, const QString& statement, const QVariantList& values,
                      QString* error)
{
    // PostgreSQL prepares only queries and data changes; a statement without
    // values (CREATE, setval) runs as it is.
    const QSqlDriver* driver = query.driver();
    if (values.isEmpty() && driver && driver->dbmsType() == QSqlDriver::PostgreSQL) {
        const bool ran = query.exec(statement);
        if (!ran && error)
            *error = Sql::failure(query.lastError());
        return ran;
    }
    // Values are bound in list order to the question marks. A failed prepare skips the execution
    // and is reported by the same lines below.
    bool ok = query.prepare(statement);
    if (ok) {
        for (const QVariant& v : values)
            query.addBindValue(v);
        ok = query.exec();
    }
    if (!ok && error)
        *error = Sql::failure(query.lastError());
    return ok;
}
} // namespace

bool Sql::exec(QSqlQuery& query, const QString& statement, const QVariantList& values,
               QString* error)
{
    // A server restarted since the last statement is reconnected first; a
    // statement that meets the loss itself runs again once reconnected.
    if (ConnectionKeeper::isShared(query) && !ConnectionKeeper::ensureAlive(error))
        return false;
    // A failed first run may leave its text in error even if the repeat succeeds, so callers must
    // go by the result.
    if (runStatementOnce(query, statement, values, error))
        return true;
    // When a repeat is not allowed, the first run's error stands.
    if (!ConnectionKeeper::mayRunAgain(query))
        return false;
    if (!ConnectionKeeper::reconnect(query.lastError().text(), error))
        return false;
    // The statement is prepared and bound afresh, as a prepared statement does not outlive its
    // server connection.
    return runStatementOnce(query, statement, values, error);
}

QString Sql::failure(const QSqlError& error)
{
    const QString detail = error.text().trimmed();
    // The two a clerk can mend, in words a clerk reads.
    const QString lower = detail.toLower();
    // The match is on lower-cased text because the wording and capitals differ between SQLite and
    // the system messages PostgreSQL passes on.
    if (lower.contains(QLatin1String("disk is full")) ||
        lower.contains(QLatin1String("no space left")))
        return QStringLiteral("磁盘已满，数据没有保存。请清理磁盘后再试。");
    if (lower.contains(QLatin1String("readonly database")) ||
        lower.contains(QLatin1String("read-only")))
        return QStringLiteral(
            "数据文件夹是只读的，数据没有保存。请检查数据文件夹及其中文件的写入权限。");
    return detail.isEmpty() ? QStringLiteral("数据库操作失败。")
                            : QStringLiteral("数据库操作失败。\n") + detail;
}

QString Sql::containsPattern(const QString& text)
{
    // The characters LIKE treats specially get a backslash: 50%_a becomes %50\%\_a%. PostgreSQL
    // takes the backslash as escape by default, while SQLite needs ESCAPE '\' in the statement.
    // Empty text gives %%, which matches any text that is not NULL.
    QString escaped;
    escaped.reserve(text.size() + 2);
    escaped += QLatin1Char('%');
    for (const QChar c : text) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    escaped += QLatin1Char('%');
    return escaped;
}
