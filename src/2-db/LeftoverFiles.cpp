#include "2-db/LeftoverFiles.h"

#include "1-platform/AppPaths.h"

#include <QDir>
#include <QFile>

namespace LeftoverFiles {

QStringList remove()
{
    QStringList patterns;
    for (const char* temporary : {".part", ".new", ".restoring"})
        for (const char* journal : {"", "-journal", "-wal", "-shm"})
            patterns << QStringLiteral("*") + QLatin1String(temporary) + QLatin1String(journal);
    QStringList removed;
    for (const QString& folder : {AppPaths::dataFolder(), AppPaths::backupFolder()}) {
        const QDir dir(folder);
        // Symbolic links are removed as links, never followed.
        for (const QFileInfo& f :
             dir.entryInfoList(patterns, QDir::Files | QDir::Hidden | QDir::System)) {
            if (QFile::remove(f.absoluteFilePath()))
                removed << f.absoluteFilePath();
        }
    }
    return removed;
}

} // namespace LeftoverFiles
