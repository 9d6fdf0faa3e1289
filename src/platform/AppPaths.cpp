/*
 * Builds each path by appending to one shared folder string, so setAppFolder has to run first;
 * until then the results are relative, such as "QelData/".
 */
#include "platform/AppPaths.h"

#include <QDir>

namespace {
QString folder;
}

QString AppPaths::appFolder()
{
    return folder;
}

void AppPaths::setAppFolder(const QString& f)
{
    folder = QDir::fromNativeSeparators(f);
    // The other functions append names without a separator: "/opt/app" must become "/opt/app/" to
    // give "/opt/app/Backup/".
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
}

QString AppPaths::dataFolder()
{
    return folder + QStringLiteral("QelData/");
}

QString AppPaths::databaseFile()
{
    return dataFolder() + QStringLiteral("QelPostData.mdb");
}

QString AppPaths::settingsFile()
{
    return dataFolder() + QStringLiteral("settings.ini");
}

QString AppPaths::pictureFolder()
{
    return folder + QStringLiteral("Picture/");
}

QString AppPaths::helpFolder()
{
    return folder + QStringLiteral("Help/");
}

QString AppPaths::backupFolder()
{
    return folder + QStringLiteral("Backup/");
}
