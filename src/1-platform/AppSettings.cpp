#include "1-platform/AppSettings.h"

#include "1-platform/AppPaths.h"

#include <QSettings>

QString AppSettings::value(const QString& key, const QString& defaultValue)
{
    QSettings settings(AppPaths::settingsFile(), QSettings::IniFormat);
    return settings.value(key, defaultValue).toString();
}

void AppSettings::setValue(const QString& key, const QString& value)
{
    QSettings settings(AppPaths::settingsFile(), QSettings::IniFormat);
    settings.setValue(key, value);
}

QString AppSettings::makerSiteUrl()
{
    return value(QStringLiteral("Web/MakerSite"), QStringLiteral("https://www.example.com/"));
}

QString AppSettings::makerNoticeUrl()
{
    return value(QStringLiteral("Web/NoticePage"), makerSiteUrl());
}

QString AppSettings::helpViewer()
{
    // Empty: the program's own help window.
    return value(QStringLiteral("Help/Viewer"), QString());
}
