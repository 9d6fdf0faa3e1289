#include "1-platform/FontSubstitutes.h"

#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <QStringList>

namespace {
const QString kSong = QStringLiteral("宋体");

// The windows' own font draws Latin text in the system face and Chinese in the
// face of 宋体, as on Windows. Left to the system, the Chinese of the default
// font falls back to a face of its choosing (a large Kai face here), a second
// Chinese face loaded beside the one 宋体 already needs.
void chineseOfTheDefaultFontIsSong()
{
    // Not in a program without windows (QCoreApplication), nor before the application.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    QFont font = QGuiApplication::font();
    const QString systemFace = QFontInfo(font).family();
    if (font.families().contains(kSong))
        return;
    font.setFamilies({systemFace, kSong});
    QGuiApplication::setFont(font);
}
} // namespace

void FontSubstitutes::install()
{
    // Song/Ming (serif) faces first for 宋体, then any CJK face as a last resort.
    const QStringList song{QStringLiteral("Noto Serif CJK SC"), QStringLiteral("AR PL UMing CN"),
                           QStringLiteral("Noto Sans CJK SC")};
    const QStringList hei{QStringLiteral("Noto Sans CJK SC"), QStringLiteral("AR PL UMing CN")};
    const QStringList kai{QStringLiteral("AR PL UKai CN"), QStringLiteral("Noto Serif CJK SC")};

    for (const char* name :
         {"宋体", "新宋体", "SimSun", "NSimSun", "仿宋", "仿宋_GB2312", "FangSong", "MS Song"})
        QFont::insertSubstitutions(QString::fromUtf8(name), song);
    for (const char* name : {"黑体", "SimHei", "微软雅黑", "Microsoft YaHei"})
        QFont::insertSubstitutions(QString::fromUtf8(name), hei);
    for (const char* name : {"楷体", "楷体_GB2312", "KaiTi"})
        QFont::insertSubstitutions(QString::fromUtf8(name), kai);
    chineseOfTheDefaultFontIsSong();
}
