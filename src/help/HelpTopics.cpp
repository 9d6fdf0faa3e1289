/*
 * Holds the fixed table of help topics, picks the one that suits a window, and opens its file in
 * the external viewer set in the settings. Failures come back as an outcome with a message, so the
 * caller decides how to show them.
 */
#include "help/HelpTopics.h"

#include "platform/AppPaths.h"
#include "platform/AppSettings.h"
#include "platform/Desktop.h"

#include <QDir>
#include <QFileInfo>

namespace HelpTopics {

// The order matters: fileForWindow picks topics by position, 0 for the first steps and 1 for the
// print position.
QList<Topic> all()
{
    return {
        {QStringLiteral("LblHelp1"),
         QStringLiteral("首次如何使用操作软件(请点击后按方法参照操作）"),
         QStringLiteral("首次操作步骤.chm")},
        {QStringLiteral("LblHelp2"), QStringLiteral("信封打印不准，我该怎么调打印格式？"),
         QStringLiteral("打不准如何调.chm")},
        {QStringLiteral("LblHelp3"), QStringLiteral("信封上已印刷好寄信人信息怎么办？"),
         QStringLiteral("如何设置不打印.chm")},
        {QStringLiteral("LblHelp4"), QStringLiteral("碰到地址名特别长一行打不下需要换行打怎么办？"),
         QStringLiteral("如何换行打印.chm")},
        {QStringLiteral("LblHelp5"), QStringLiteral("填写信封的时候如何直接录入邮编?"),
         QStringLiteral("如何录入邮编.chm")},
        {QStringLiteral("LblHelp6"), QStringLiteral("信封太宽如何将横向打印改为纵向打印来调？"),
         QStringLiteral("如何更改打印方向.chm")},
        {QStringLiteral("LblHelp7"), QStringLiteral("输入显示乱码和输入的汉字不一致怎么办？"),
         QStringLiteral("输入显示乱码.chm")},
    };
}

QString fileForWindow(const QString& windowName)
{
    const QList<Topic> topics = all();
    // The settings dialog and its illustration windows (FrmPrintSetShow1…3).
    if (windowName.startsWith(QLatin1String("FrmPrintSet")))
        return topics.at(1).file;
    return topics.at(0).file;
}

// Checks folder, file and viewer in turn and reports the first that fails. The file name is joined
// straight to the folder, so the folder path must end with a separator.
OpenResult OpenHelpTopic(const QString& file)
{
    const QString folder = AppPaths::helpFolder();
    // A folder created here is still empty, so that call goes on to report the missing file.
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        return {OpenResult::Outcome::NoFolder,
                QStringLiteral("不能建立帮助文件夹：") + QDir::toNativeSeparators(folder)};
    const QString path = folder + file;
    if (!QFileInfo(path).isFile())
        return {OpenResult::Outcome::MissingFile, kMissingFileMessage};
    if (!Desktop::startDetached(AppSettings::helpViewer(), {QDir::toNativeSeparators(path)}))
        return {OpenResult::Outcome::NoViewer,
                QStringLiteral("不能启动帮助查看程序：") + AppSettings::helpViewer()};
    // A default result means Started with no message; it tells that the viewer was launched, not
    // that it could show the file.
    return {};
}

} // namespace HelpTopics
