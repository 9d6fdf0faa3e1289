#pragma once

#include <QString>

// Where the program's files live, all below the program folder (AppFolder).
namespace AppPaths {
// The program folder, always ending in "/". Set once at start-up.
QString appFolder();
void setAppFolder(const QString& folder);

QString dataFolder();     // QelData/
QString databaseFile();   // QelData/QelPostData.mdb
QString settingsFile();   // QelData/settings.ini
QString pictureFolder();  // Picture/
QString helpFolder();     // Help/
QString backupFolder();   // Backup/
} // namespace AppPaths
