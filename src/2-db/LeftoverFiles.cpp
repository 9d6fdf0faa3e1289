#include "2-db/LeftoverFiles.h"

#include "1-platform/AppPaths.h"

#include <QDir>
#include <QFile>
#include <algorithm>

namespace LeftoverFiles {

QStringList remove()
{
    // Compared as QDir's name filters "*<suffix>" would (without case), but
    // without compiling a pattern for each at every start.
    QStringList suffixes;
    for (const char* temporary : {".part", ".new", ".restoring"})
        for (const char* journal : {"", "-journal", "-wal", "-shm"})
            suffixes << QLatin1String(temporary) + QLatin1String(journal);
    QStringList removed;
    for (const QString& folder : {AppPaths::dataFolder(), AppPaths::backupFolder()}) {
        const QDir dir(folder);
        // Symbolic links are removed as links, never followed.
        for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
            const QString name = f.fileName();
            if (std::none_of(suffixes.cbegin(), suffixes.cend(), [&](const QString& suffix) {
                    return name.endsWith(suffix, Qt::CaseInsensitive);
                }))
                continue;
            if (QFile::remove(f.absoluteFilePath()))
                removed << f.absoluteFilePath();
        }
    }
    return removed;
}

} // namespace LeftoverFiles
