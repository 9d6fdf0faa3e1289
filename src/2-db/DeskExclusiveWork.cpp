/*
 * Tries once, without waiting, for a PostgreSQL advisory lock on the shared connection, and gives
 * it back on release() or destruction. When refused, the constructor asks the server who holds the
 * lock, for holder().
 */
#include "2-db/DeskExclusiveWork.h"

#include "2-db/Database.h"
#include "2-db/Dialect.h"
#include "2-db/Sql.h"

#include <QSqlQuery>
#include <QVariant>

DeskExclusiveWork::DeskExclusiveWork(Kind kind) : m_kind(kind)
{
    if (!Dialect::sharedIsPostgres()) {
        m_acquired = true;
        return;
    }
    QSqlQuery q(Database::SharedConnection());
    m_held = Sql::exec(q, "SELECT pg_try_advisory_lock(?)", {int(kind)}) && q.next() &&
             q.value(0).toBool();
    m_acquired = m_held;
    if (m_acquired)
        return;
    // A lock taken with one 64-bit key is listed in pg_locks by halves: 20772 shows as classid 0,
    // objid 20772, with objsubid 1.
    q.finish();
    // The lock's holder, by the name its connection gave itself.
    if (Sql::exec(q,
                  "SELECT a.application_name, a.usename FROM pg_locks l JOIN pg_stat_activity a "
                  "ON a.pid = l.pid WHERE l.locktype = 'advisory' AND l.granted AND "
                  "l.classid = 0 AND l.objid = ? AND l.objsubid = 1 AND "
                  "l.database = (SELECT oid FROM pg_database WHERE datname = current_database())",
                  {int(kind)}) &&
        q.next()) {
        const QString program = q.value(0).toString().trimmed();
        m_holder = QStringLiteral("%1，用户 %2")
                       .arg(program.isEmpty() ? QStringLiteral("未知程序") : program,
                            q.value(1).toString());
    }
}

DeskExclusiveWork::~DeskExclusiveWork()
{
    release();
}

void DeskExclusiveWork::release()
{
    if (!m_held || !Database::isOpen())
        return;
    // Cleared before the unlock, so that the destructor after an early release() does not unlock
    // again. On SQLite it was never set.
    m_held = false;
    QSqlQuery q(Database::SharedConnection());
    Sql::exec(q, "SELECT pg_advisory_unlock(?)", {int(m_kind)});
}
