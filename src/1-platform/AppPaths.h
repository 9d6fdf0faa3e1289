#pragma once

#include <QString>
#include <QStringList>

// Where the program's files live. The program's own files (Picture/) are
// below the program folder. The operators' data (QelData/, Backup/) and
// settings.ini are beside the program for a portable or existing installation,
// otherwise in the user's own data and configuration folders.
namespace AppPaths {
// The program folder, always ending in "/".
QString appFolder();
// Sets the program folder and keeps the data beside the program.
void setAppFolder(const QString& folder);
// Sets the program folder and decides where the data live: beside the program
// when it holds a file `portable` or a writable QelData/ (every installation
// that already has its data there), otherwise in the user's data folder
// (~/.local/share/envelope-printer/) and configuration folder
// (~/.config/envelope-printer/). Nothing is moved or copied.
void locateData(const QString& programFolder);
// True when the data are kept beside the program.
bool dataBesideProgram();

QString dataRoot();     // the folder holding QelData/ and Backup/, ending in "/"
QString dataFolder();   // QelData/
QString databaseFile(); // QelData/QelPostData.mdb
QString settingsFile(); // QelData/settings.ini, or settings.ini in the user's configuration
// For an installed program, the settings files every user shares
// (envelope-printer/settings.ini in $XDG_CONFIG_DIRS, /etc/xdg by default),
// first one first; a key the user's own file lacks is read from them. A
// portable folder keeps to its own file and has none.
QStringList systemSettingsFiles();
QString pictureFolder(); // Picture/
QString helpFolder();    // Help/ beside the data: help pages written out for an external viewer
QString backupFolder();  // Backup/

// The name of the per-user folders, the same for the program and the
// maintenance program so that both find the same data.
inline constexpr char kUserFolderName[] = "envelope-printer";
inline constexpr char kPortableMarker[] = "portable";
} // namespace AppPaths
