#pragma once

#include <QString>
#include <QStringList>

// Settings that do not belong in the database: the maker's web addresses,
// the help viewer (a program for HTML files, for anyone who prefers one to
// the program's help window; empty by default), the shared database.
//
// They are read from the user's own settings.ini (AppPaths::settingsFile)
// and, beneath it, from the desk's system-wide file
// $XDG_CONFIG_DIRS/envelope-printer/settings.ini (/etc/xdg/… by default),
// where an administrator sets up a desk once for all its users: a key in the
// user's file wins; a key in neither gives the default. The program writes
// only the user's file, and keeps every comment and key it does not own.
namespace AppSettings {
QString makerSiteUrl();
QString makerNoticeUrl();
QString helpViewer();
QString value(const QString& key, const QString& defaultValue);
void setValue(const QString& key, const QString& value);
// The system-wide files, the most important first.
QStringList systemFiles();
// The file a key is read from (the user's own when neither has it), for
// messages that name where a wrong value was written.
QString fileHolding(const QString& key);
} // namespace AppSettings
