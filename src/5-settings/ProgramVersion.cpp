/*
 * Builds the caption form of a dotted version number from its first three parts.
 */
#include "5-settings/ProgramVersion.h"

#include <QStringList>

QString ProgramVersion::shortText(const QString& version)
{
    const QStringList parts = version.split(QLatin1Char('.'));
    // A missing or non-numeric part counts as 0, so "2" gives "2.0".
    const int major = parts.value(0).toInt();
    const int minor = parts.value(1).toInt();
    const int revision = parts.value(2).toInt();
    QString text = QString::number(major) + QLatin1Char('.') + QString::number(minor);
    if (revision != 0)
        text += QString::number(revision);
    return text;
}
