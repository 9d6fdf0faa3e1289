#pragma once

#include <QString>

namespace MaintenanceMessages {
inline QString programRunning()
{
    return QStringLiteral("信封打印程序正在使用数据库，请先退出信封打印程序，再进行数据备份、恢复或压缩。");
}
} // namespace MaintenanceMessages
