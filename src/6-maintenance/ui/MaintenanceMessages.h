#pragma once

#include "1-platform/MessageBox.h"
#include "2-db/DatabaseLocks.h"

#include <QString>

namespace MaintenanceMessages {
inline QString programRunning()
{
    return QStringLiteral(
        "信封打印程序正在使用数据库，请先退出信封打印程序，再进行数据备份、恢复或压缩。");
}

// Doubtful locks are put to the operator as a question.
inline DatabaseLocks::AskToClear askToClear(QObject* parent)
{
    return [parent](const QString& question) { return MessageBox::question(parent, question); };
}

// Set while the maintenance program holds the lock for its whole run (so that
// the envelope printer does not start while it is open): its windows' work
// then takes no lock of its own.
inline bool& lockHeldForTheRun()
{
    static bool held = false;
    return held;
}

// Takes the lock a backup, restore or compaction holds while it works, asking
// about doubtful locks; false, with the operator told, while the envelope
// printer has the database open, or the data folder cannot be written.
inline bool acquire(DatabaseLocks::MaintenanceRunning& lock, QObject* parent)
{
    if (lockHeldForTheRun() || lock.acquire(askToClear(parent)))
        return true;
    if (!lock.problem().isEmpty())
        MessageBox::error(parent, lock.problem());
    else
        MessageBox::information(parent, programRunning());
    return false;
}
} // namespace MaintenanceMessages
