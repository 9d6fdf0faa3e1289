#include "1-platform/AppSettings.h"

#include "1-platform/AppPaths.h"
#include "1-platform/IniFile.h"

#include <QDir>

QStringList AppSettings::systemFiles()
{
    // The XDG rule: the folders in order of importance, /etc/xdg when unset.
    QString dirs = qEnvironmentVariable("XDG_CONFIG_DIRS");
    if (dirs.trimmed().isEmpty())
        dirs = QStringLiteral("/etc/xdg");
    QStringList files;
    for (const QString& dir : dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(dir))
            files << QDir(dir).filePath(QLatin1String(AppPaths::kUserFolderName) +
                                        QStringLiteral("/settings.ini"));
    return files;
}

QString AppSettings::fileHolding(const QString& key)
{
    if (IniFile(AppPaths::settingsFile()).contains(key))
        return AppPaths::settingsFile();
    for (const QString& file : systemFiles())
        if (IniFile(file).contains(key))
            return file;
    return AppPaths::settingsFile();
}

QString AppSettings::value(const QString& key, const QString& defaultValue)
{
    const IniFile own(AppPaths::settingsFile());
    if (own.contains(key))
        return own.value(key);
    for (const QString& file : systemFiles()) {
        const IniFile system(file);
        if (system.contains(key))
            return system.value(key);
    }
    return defaultValue;
}

void AppSettings::setValue(const QString& key, const QString& value)
{
    IniFile own(AppPaths::settingsFile());
    own.setValue(key, value);
    own.save();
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
