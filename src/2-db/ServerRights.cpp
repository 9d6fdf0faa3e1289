/*
 * Asks PostgreSQL's catalogs what the connected role may do and changes nothing. The two yes-or-no
 * questions go through ask, which gives false for a failed query as well as for a no, whereas
 * missingRights keeps failure apart from its list. Table names come from Schema::tableNames in
 * lower case, as PostgreSQL stores unquoted names.
 */
#include "2-db/ServerRights.h"

#include "2-db/Schema.h"
#include "2-db/Sql.h"

#include <QSqlDatabase>
#include <QSqlQuery>

namespace ServerRights {

namespace {
bool ask(QSqlDatabase& db, const QString& statement)
{
    QSqlQuery q(db);
    return Sql::exec(q, statement) && q.next() && q.value(0).toBool();
}

// The program's own table names as an SQL list; no outside text.
QString tableList()
{
    // Two tables named A and B give 'a','b', ready for an IN list.
    QStringList names;
    for (const QString& table : Schema::tableNames())
        names << QLatin1Char('\'') + table.toLower() + QLatin1Char('\'');
    return names.join(QLatin1Char(','));
}
} // namespace

bool mayChangeTables(QSqlDatabase& db)
{
    // bool_and is true when the role has the rights of the owner of each table found; one foreign
    // table makes it false. With no tables it yields NULL, which COALESCE turns into false.
    // 'USAGE' also accepts a member that inherits the owner's rights, not just the owner.
    return ask(db, QStringLiteral("SELECT COALESCE(bool_and(pg_has_role(current_user, c.relowner, "
                                  "'USAGE')), false) FROM pg_class c JOIN pg_namespace n ON "
                                  "n.oid = c.relnamespace WHERE n.nspname = current_schema() AND "
                                  "c.relkind = 'r' AND c.relname IN (%1)")
                       .arg(tableList()));
}

bool mayCreateTables(QSqlDatabase& db)
{
    return ask(db,
               QStringLiteral("SELECT has_schema_privilege(current_schema(), 'CREATE') AND "
                              "(EXISTS (SELECT 1 FROM pg_extension WHERE extname = 'citext') OR "
                              "has_database_privilege(current_database(), 'CREATE'))"));
}

bool missingRights(QSqlDatabase& db, QStringList* missing, QString* error)
{
    missing->clear();
    // Each check yields a row only when its right is missing, so the joined query returns the list
    // itself in one round trip. has_table_privilege raises an error for an unknown table, so the
    // tables must exist before this is called.
    QStringList checks;
    for (const QString& table : Schema::tableNames())
        for (const char* right : {"SELECT", "INSERT", "UPDATE", "DELETE"})
            checks << QStringLiteral("SELECT '表 %1 的 %2 权限' WHERE NOT has_table_privilege("
                                     "'%1', '%2')")
                          .arg(table.toLower(), QLatin1String(right));
    // pg_dump reads every sequence; inserts take their numbers.
    checks << QStringLiteral(
        "SELECT '序列 ' || c.relname || ' 的 USAGE 和 SELECT 权限' FROM pg_class c JOIN "
        "pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = current_schema() AND "
        "c.relkind = 'S' AND NOT (has_sequence_privilege(c.oid, 'USAGE') AND "
        "has_sequence_privilege(c.oid, 'SELECT'))");
    QSqlQuery q(db);
    if (!Sql::exec(q, checks.join(QStringLiteral(" UNION ALL ")), {}, error))
        return false;
    while (q.next())
        *missing << q.value(0).toString();
    return true;
}

QString roleName(QSqlDatabase& db)
{
    QSqlQuery q(db);
    return Sql::exec(q, "SELECT current_user") && q.next() ? q.value(0).toString() : QString();
}

QString setUpHint()
{
    return QStringLiteral("请数据库管理员执行 docs/server-setup.sql"
                          "（见 README“一个办公室共用一个数据库”）。");
}

} // namespace ServerRights
