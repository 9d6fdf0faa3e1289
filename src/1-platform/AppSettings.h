#pragma once

#include <QString>

// Settings that do not belong in the database: the maker's web addresses and
// the help viewer (a program for HTML files, for anyone who prefers one to the
// program's help window; empty by default). They live in settings.ini (see
// AppPaths::settingsFile); a missing file or key gives the default.
namespace AppSettings {
QString makerSiteUrl();
QString makerNoticeUrl();
QString helpViewer();
QString value(const QString& key, const QString& defaultValue);
void setValue(const QString& key, const QString& value);
} // namespace AppSettings
