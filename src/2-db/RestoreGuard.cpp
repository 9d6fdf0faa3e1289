#include "2-db/RestoreGuard.h"

#include "2-db/Sql.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>

namespace RestoreGuard {

namespace {
constexpr int kLock = 20774;

bool tryLock(QSqlDatabase& db, const char* statement, QString* error)
{
    QSqlQuery q(db);
    if (!Sql::exec(q, statement, {kLock}, error) || !q.next())
        return false;
    return q.value(0).toBool();
}
} // namespace

QString restoreRunning()
{
    return QStringLiteral("共享数据库正在恢复数据，恢复完成前任何桌面都不能使用它。"
                          "请等数据维护程序恢复完成后再试。");
}

bool joinAsDesk(QSqlDatabase& db, QString* error)
{
    QString failure;
    if (tryLock(db, "SELECT pg_try_advisory_lock_shared(?)", &failure))
        return true;
    if (error)
        *error = failure.isEmpty() ? restoreRunning() : failure;
    return false;
}

bool holdExclusively(QSqlDatabase& db, QString* error)
{
    // A connection closed a moment ago (the maintenance program's own) keeps
    // its shared lock until its server process has ended.
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (tryLock(db, "SELECT pg_try_advisory_lock(?)", error))
            return true;
        QThread::msleep(100);
    }
    return false;
}

} // namespace RestoreGuard
