/*
 * Tells the two engines apart by a connection's Qt driver name and answers what their SQL cannot
 * share: listing tables and checking stored pages. The engine is read from the connection at each
 * call, not remembered, so the answers follow whichever connection is passed or currently shared.
 */
#include "2-db/Dialect.h"

#include "2-db/Database.h"
#include "2-db/Sql.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace Dialect {

DatabaseChoice::Engine engineOf(const QSqlDatabase& db)
{
    // Whatever is not QPSQL counts as SQLite, an invalid connection too.
    return db.driverName() == QLatin1String("QPSQL") ? DatabaseChoice::Engine::Postgres
                                                     : DatabaseChoice::Engine::Sqlite;
}

DatabaseChoice::Engine current()
{
    return engineOf(Database::SharedConnection());
}

bool sharedIsPostgres()
{
    return current() == DatabaseChoice::Engine::Postgres;
}

QString driverName(DatabaseChoice::Engine engine)
{
    return engine == DatabaseChoice::Engine::Postgres ? QStringLiteral("QPSQL")
                                                      : QStringLiteral("QSQLITE");
}

bool tableNames(QSqlDatabase& db, QStringList* names, QString* error)
{
    QSqlQuery q(db);
    const bool ok =
        engineOf(db) == DatabaseChoice::Engine::Postgres
            // pg_tables lists the tables a role may not read too, so that a
            // role without rights is told so, not offered to set them up.
            ? Sql::exec(q, "SELECT tablename FROM pg_tables WHERE schemaname = current_schema()",
                        {}, error)
            : Sql::exec(q, "SELECT name FROM sqlite_master WHERE type = 'table'", {}, error);
    if (!ok)
        return false;
    // Cleared after the query has succeeded, so a failure leaves the caller's list as it was.
    // PostgreSQL folds unquoted names: Qel_ZuziZozoSave comes back as qel_zuzizozosave, and as
    // written from SQLite.
    names->clear();
    while (q.next())
        names->append(q.value(0).toString());
    return true;
}

QString integrityCheck(QSqlDatabase& db)
{
    if (engineOf(db) == DatabaseChoice::Engine::Postgres)
        return QStringLiteral("ok");
    QSqlQuery q(db);
    QString error;
    if (!Sql::exec(q, "PRAGMA quick_check(5)", {}, &error))
        return error.isEmpty() ? db.lastError().text() : error;
    // A sound file gives the single row "ok", which the join returns unchanged; a damaged one
    // gives up to five problems, one per line. No row at all must not pass for "ok".
    QStringList problems;
    while (q.next())
        problems << q.value(0).toString();
    if (problems.isEmpty())
        return QStringLiteral("quick_check gave no answer");
    return problems.join(QLatin1Char('\n'));
}

QString notOnSharedDatabase(const QString& what, const QString& why)
{
    return QStringLiteral("%1只适用于本机数据库文件，在共享数据库上不可用：%2").arg(what, why);
}

} // namespace Dialect
