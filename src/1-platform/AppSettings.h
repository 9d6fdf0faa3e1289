#pragma once

#include <QString>

// Settings that do not belong in the database: the maker's web addresses and
// the help viewer (a program for HTML files, for anyone who prefers one to the
// program's help window; empty by default). They live in settings.ini (see
// AppPaths::settingsFile), or, for a key that file lacks, in the settings
// every user of the computer shares (AppPaths::systemSettingsFiles); a
// missing key gives the default. Writes go to the user's own file.
namespace AppSettings {
QString makerSiteUrl();
QString makerNoticeUrl();
QString helpViewer();
QString value(const QString& key, const QString& defaultValue);
void setValue(const QString& key, const QString& value);
// The file a key is read from (the user's own when no file has it), for
// messages about its value.
QString fileOf(const QString& key);
} // namespace AppSettings
