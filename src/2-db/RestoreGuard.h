#pragma once

#include <QString>

class QSqlDatabase;

// Keeps desks off a shared database while it is being restored. Every desk
// holds a shared advisory lock for as long as it is connected; a restore
// holds the same lock exclusively, on a connection of its own, from its
// check to its end. So a restore starts only when no desk is connected, and
// a desk that tries to connect meanwhile is refused (and a desk waiting to
// reconnect waits) until it is over. The server frees both locks with their
// connections.
namespace RestoreGuard {

// On a desk's new connection: takes the shared lock. False with *error
// (telling the operator that a restore runs) while a restore holds it.
bool joinAsDesk(QSqlDatabase& db, QString* error);
// On the restore's own connection: takes the lock exclusively; false while
// any desk is connected.
bool holdExclusively(QSqlDatabase& db, QString* error);
// "共享数据库正在恢复数据……"
QString restoreRunning();

} // namespace RestoreGuard
