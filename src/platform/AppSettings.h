#pragma once

#include <QString>

// Settings that do not belong in the database: the maker's web addresses and
// the help viewer. They live in settings.ini beside the database; a missing
// file or key gives the default.
namespace AppSettings {
QString makerSiteUrl();
QString makerNoticeUrl();
QString helpViewer();
QString value(const QString& key, const QString& defaultValue);
void setValue(const QString& key, const QString& value);
} // namespace AppSettings
