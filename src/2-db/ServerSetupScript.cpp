/*
 * Assembles the psql script as one string: a fixed head, the tables, the seed rows, the identity
 * resets, the change notices and a fixed tail. The head leaves a transaction open under the owner
 * role and the tail commits it, so the parts between must stay in that order. The seed rows are
 * read back from a temporary in-memory SQLite database that Database::createTables has filled.
 */
#include "2-db/ServerSetupScript.h"

#include "2-db/ChangeNotices.h"
#include "2-db/Database.h"
#include "2-db/QueueKey.h"
#include "2-db/Schema.h"
#include "2-db/Seed.h"
#include "2-db/Sql.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

namespace ServerSetupScript {

namespace {
// The \if tests let a name given with -v win over the default, and :"owner" inserts a variable as
// a quoted identifier. CREATE DATABASE cannot run inside a transaction, so BEGIN comes after it.
// SET ROLE must follow \connect, because a new connection starts without it.
const char* const kHead = R"(-- 信封打印：一个办公室共用一个数据库 —— 服务器的一次性设置
--
-- 由数据库管理员以超级用户执行一次（PostgreSQL 13 或更新）：
--     psql -U postgres -f docs/server-setup.sql
-- 名称可以改：  -v db=envelopes -v owner=envelope_owner -v desks=envelope_desks
--
-- 它建立：角色 owner（表的所有者；备份、恢复以它的成员执行）和 desks（各台
-- 桌面的操作员角色，只能读写数据行），数据库 db，citext 扩展，本程序的表和
-- 初始数据，修改通知的函数和触发器，以及 desks 需要的全部权限。之后为每个
-- 操作员建一个登录角色，例如：
--     CREATE ROLE clerk1 LOGIN PASSWORD '……' IN ROLE envelope_desks;
--     CREATE ROLE admin1 LOGIN PASSWORD '……' IN ROLE envelope_owner;
--
-- 本文件由程序的表定义生成（tools/make_server_setup），请不要手工修改。

\set ON_ERROR_STOP on
\if :{?db}
\else
\set db envelopes
\endif
\if :{?owner}
\else
\set owner envelope_owner
\endif
\if :{?desks}
\else
\set desks envelope_desks
\endif

CREATE ROLE :"owner" NOLOGIN;
CREATE ROLE :"desks" NOLOGIN;
CREATE DATABASE :"db" OWNER :"owner" ENCODING 'UTF8' TEMPLATE template0;
REVOKE ALL ON DATABASE :"db" FROM PUBLIC;
GRANT CONNECT, TEMPORARY ON DATABASE :"db" TO :"desks";

\connect :"db"
REVOKE CREATE ON SCHEMA public FROM PUBLIC;
GRANT USAGE ON SCHEMA public TO :"desks";
-- Everything below belongs to the owner (citext too, so that a restore run
-- by the owner may replace it).
SET ROLE :"owner";
BEGIN;
CREATE EXTENSION IF NOT EXISTS citext;
)";

// GRANT ON ALL TABLES reaches only tables that exist when it runs, so it has to follow their
// creation; the default privileges take care of later ones. RESET ROLE comes last because the
// grants are made as the owner.
const char* const kTail = R"(COMMIT;

-- The desks: rows of every table, the sequences (pg_dump reads them), and the
-- same for tables a later version adds.
GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO :"desks";
GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA public TO :"desks";
ALTER DEFAULT PRIVILEGES FOR ROLE :"owner" IN SCHEMA public
    GRANT SELECT, INSERT, UPDATE, DELETE ON TABLES TO :"desks";
ALTER DEFAULT PRIVILEGES FOR ROLE :"owner" IN SCHEMA public
    GRANT USAGE, SELECT ON SEQUENCES TO :"desks";
RESET ROLE;
)";

QString literal(const QVariant& value)
{
    // Tested before the type, since a null value still carries one and would otherwise come out as
    // 0 or ''.
    if (value.isNull())
        return QStringLiteral("NULL");
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QString::number(value.toLongLong());
    case QMetaType::Double:
        // Seventeen significant digits are enough to read the same double back.
        return QString::number(value.toDouble(), 'g', 17);
    default:
        break;
    }
    // A quote inside the text is doubled: O'Brien becomes 'O''Brien'.
    QString text = value.toString();
    text.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// The seed rows as INSERT statements, read back from a new database.
QStringList seedInserts()
{
    QStringList inserts;
    // A random suffix keeps the connection name from clashing with one already open.
    const QString name = QStringLiteral("setup-script-") + QUuid::createUuid().toString();
    {
        // The inner block ends the life of the connection object and its queries before
        // removeDatabase, which Qt requires to be called with neither still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QStringLiteral(":memory:"));
        QString error;
        if (db.open() && Database::createTables(db, &error)) {
            // Creation order of the tables and rowid order of the rows give the same sequence of
            // inserts on each run.
            for (const QString& table : Schema::tableNames()) {
                QSqlQuery q(db);
                q.setForwardOnly(true);
                if (!Sql::exec(q, QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table)))
                    continue;
                while (q.next()) {
                    const QSqlRecord record = q.record();
                    QStringList columns, values;
                    for (int i = 0; i < record.count(); ++i) {
                        // Columns are named in each insert, so it does not depend on their order
                        // in the PostgreSQL table. The names stay unquoted and fold to lower case
                        // there.
                        columns << record.fieldName(i);
                        values << literal(q.value(i));
                    }
                    // All three texts go into one arg call, so a %1 or %2 inside a seed value is
                    // not taken for a placeholder.
                    inserts << QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(table, columns.join(QStringLiteral(", ")),
                                        values.join(QStringLiteral(", ")));
                }
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return inserts;
}

QString block(const QStringList& statements)
{
    // Statements come without a terminator; the list A, B becomes "A;" and "B;" on lines of their
    // own.
    QString text;
    for (const QString& s : statements)
        text += s + QStringLiteral(";\n");
    return text;
}
} // namespace

QString text()
{
    QString script = QString::fromUtf8(kHead);
    script += QStringLiteral("\n-- The tables.\n");
    script += block(Schema::createStatements(DatabaseChoice::Engine::Postgres) +
                    QStringList{QueueKey::createStatement()});
    script += QStringLiteral("\n-- The rows a new database starts with (the account Admin with an "
                             "empty password, the envelope types).\n");
    script += block(seedInserts());
    // Must follow the inserts, as the next numbers are set above the rows present.
    script += block(Schema::identityResetStatements());
    script += QStringLiteral("\n-- The change notices other desks listen to.\n");
    // The triggers come after the seed rows, so those inserts do not set them off.
    script += block(ChangeNotices::setUpStatements());
    script += QLatin1Char('\n') + QString::fromUtf8(kTail);
    return script;
}

} // namespace ServerSetupScript
