// Database::newestBackup: the backup a damaged database's message names.
#include "1-platform/AppPaths.h"
#include "2-db/Database.h"

#include <QDir>

namespace Database {

QString newestBackup()
{
    const QDir dir(AppPaths::backupFolder());
    const auto files =
        dir.entryInfoList({QStringLiteral("*.mdb")}, QDir::Files | QDir::Hidden, QDir::Time);
    return files.isEmpty() ? QString() : files.first().absoluteFilePath();
}

} // namespace Database
