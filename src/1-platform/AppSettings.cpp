/*
 * Reads a setting in two steps: fileOf picks the first file that contains the key, the user's own
 * before the shared ones, and value then opens that file for the text. A key that is present but
 * empty counts as found, so it hides the shared files and the default.
 */
#include "1-platform/AppSettings.h"

#include "1-platform/AppPaths.h"

#include <QSettings>

QString AppSettings::fileOf(const QString& key)
{
    const QString own = AppPaths::settingsFile();
    if (QSettings(own, QSettings::IniFormat).contains(key))
        return own;
    for (const QString& file : AppPaths::systemSettingsFiles())
        if (QSettings(file, QSettings::IniFormat).contains(key))
            return file;
    return own;
}

QString AppSettings::value(const QString& key, const QString& defaultValue)
{
    QSettings settings(fileOf(key), QSettings::IniFormat);
    return settings.value(key, defaultValue).toString();
}

void AppSettings::setValue(const QString& key, const QString& value)
{
    // Even when the value was read from a shared file it is written to the user's own, which wins
    // from then on.
    QSettings settings(AppPaths::settingsFile(), QSettings::IniFormat);
    settings.setValue(key, value);
}

QString AppSettings::makerSiteUrl()
{
    return value(QStringLiteral("Web/MakerSite"), QStringLiteral("https://www.example.com/"));
}

QString AppSettings::makerNoticeUrl()
{
    // Without a key of its own the notice page follows a configured Web/MakerSite, not just the
    // built-in address.
    return value(QStringLiteral("Web/NoticePage"), makerSiteUrl());
}

QString AppSettings::helpViewer()
{
    // Empty: the program's own help window.
    return value(QStringLiteral("Help/Viewer"), QString());
}
