/*
 * Keeps three folder strings for the whole process and builds the program's paths by appending to
 * them, so each stored folder has to end in "/". setAppFolder or locateData must run first: until
 * then the strings are empty and the paths come out relative. An empty configFolder is the sign
 * that settings live with the data, and both settingsFile and systemSettingsFiles branch on it.
 */
#include "1-platform/AppPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
QString programFolder;
QString dataRootFolder;
QString configFolder; // empty while the settings live beside the data

QString withSlash(const QString& f)
{
    // "/opt/x" and "/opt/x/" both give "/opt/x/"; an empty name gives "/".
    QString folder = QDir::fromNativeSeparators(f);
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QString userFolder(QStandardPaths::StandardLocation location)
{
    return withSlash(QStandardPaths::writableLocation(location) + QLatin1Char('/') +
                     QLatin1String(AppPaths::kUserFolderName));
}
} // namespace

QString AppPaths::appFolder()
{
    return programFolder;
}

void AppPaths::setAppFolder(const QString& f)
{
    programFolder = withSlash(f);
    dataRootFolder = programFolder;
    configFolder.clear();
}

void AppPaths::locateData(const QString& f)
{
    // Start from the layout beside the program; this also clears a configFolder left by an earlier
    // call, so the early return below leaves a consistent state.
    setAppFolder(f);
    const QFileInfo existingData(programFolder + QStringLiteral("QelData"));
    // The marker file decides even when there is no QelData yet, while a QelData that cannot be
    // written does not count.
    if (QFileInfo::exists(programFolder + QLatin1String(kPortableMarker)) ||
        (existingData.isDir() && existingData.isWritable()))
        return;
    dataRootFolder = userFolder(QStandardPaths::GenericDataLocation);
    configFolder = userFolder(QStandardPaths::GenericConfigLocation);
}

bool AppPaths::dataBesideProgram()
{
    return dataRootFolder == programFolder;
}

QString AppPaths::dataRoot()
{
    return dataRootFolder;
}

QString AppPaths::dataFolder()
{
    return dataRootFolder + QStringLiteral("QelData/");
}

QString AppPaths::databaseFile()
{
    return dataFolder() + QStringLiteral("QelPostData.mdb");
}

QString AppPaths::settingsFile()
{
    return (configFolder.isEmpty() ? dataFolder() : configFolder) + QStringLiteral("settings.ini");
}

QStringList AppPaths::systemSettingsFiles()
{
    if (configFolder.isEmpty())
        return {};
    QStringList files;
    const QString own = settingsFile();
    const QStringList found =
        QStandardPaths::locateAll(QStandardPaths::GenericConfigLocation,
                                  QLatin1String(kUserFolderName) + QStringLiteral("/settings.ini"));
    // locateAll also looks in the user's own configuration folder, so that file is left out here.
    // Comparing QFileInfo instead of strings matches two spellings of one path.
    for (const QString& file : found)
        if (QFileInfo(file) != QFileInfo(own))
            files.append(file);
    return files;
}

QString AppPaths::pictureFolder()
{
    return programFolder + QStringLiteral("Picture/");
}

QString AppPaths::helpFolder()
{
    return dataRootFolder + QStringLiteral("Help/");
}

QString AppPaths::backupFolder()
{
    return dataRootFolder + QStringLiteral("Backup/");
}
