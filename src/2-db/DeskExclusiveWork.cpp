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
}

DeskExclusiveWork::~DeskExclusiveWork()
{
    if (!m_held || !Database::isOpen())
        return;
    QSqlQuery q(Database::SharedConnection());
    Sql::exec(q, "SELECT pg_advisory_unlock(?)", {int(m_kind)});
}
