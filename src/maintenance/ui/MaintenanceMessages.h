#pragma once

#include "db/DatabaseLocks.h"
#include "platform/MessageBox.h"

#include <QString>

namespace MaintenanceMessages {
inline QString programRunning()
{
    return QStringLiteral("信封打印程序正在使用数据库，请先退出信封打印程序，再进行数据备份、恢复或压缩。");
}

// Doubtful locks are put to the operator as a question.
inline DatabaseLocks::AskToClear askToClear(QObject* parent)
{
    return [parent](const QString& question) { return MessageBox::question(parent, question); };
}
} // namespace MaintenanceMessages
