/*
 * Holds the tables of help pages, reads the pages from the program's resources and opens one on
 * request. Every read goes through pageHtml(), which registers the resources first and answers
 * with an empty string for a page it cannot open; titles and the missing-file result rest on that.
 * OpenHelpTopic() either tells the caller to show the page itself or writes it to disk for an
 * external viewer.
 */
#include "6-help/HelpTopics.h"

#include "1-platform/AppPaths.h"
#include "1-platform/AppSettings.h"
#include "1-platform/Desktop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>

// The pages are in a static library: register them before the first read.
static void loadHelpPages()
{
    // The initialiser of a local static runs once, at the first call; later calls pass straight
    // through.
    static const bool loaded = [] {
        // Q_INIT_RESOURCE must not be used inside a namespace, which is why this function stands
        // outside HelpTopics.
        Q_INIT_RESOURCE(help);
        return true;
    }();
    Q_UNUSED(loaded);
}

namespace HelpTopics {

QList<Topic> all()
{
    // The order matters beyond the contents: pageForWindow() takes its default from position 0 and
    // the page for the settings windows from position 1.
    return {
        {QStringLiteral("LblHelp1"),
         QStringLiteral("首次如何使用操作软件(请点击后按方法参照操作）"),
         QStringLiteral("first-use.html")},
        {QStringLiteral("LblHelp2"), QStringLiteral("信封打印不准，我该怎么调打印格式？"),
         QStringLiteral("calibrate.html")},
        {QStringLiteral("LblHelp3"), QStringLiteral("信封上已印刷好寄信人信息怎么办？"),
         QStringLiteral("no-sender.html")},
        {QStringLiteral("LblHelp4"), QStringLiteral("碰到地址名特别长一行打不下需要换行打怎么办？"),
         QStringLiteral("wrap.html")},
        {QStringLiteral("LblHelp5"), QStringLiteral("填写信封的时候如何直接录入邮编?"),
         QStringLiteral("postal-code.html")},
        {QStringLiteral("LblHelp6"), QStringLiteral("信封太宽如何将横向打印改为纵向打印来调？"),
         QStringLiteral("direction.html")},
        {QStringLiteral("LblHelp7"), QStringLiteral("输入显示乱码和输入的汉字不一致怎么办？"),
         QStringLiteral("garbled.html")},
    };
}

QStringList featurePages()
{
    return {QStringLiteral("envelope-form.html"),   QStringLiteral("addresses.html"),
            QStringLiteral("import.html"),          QStringLiteral("batch.html"),
            QStringLiteral("reprint-export.html"),  QStringLiteral("accounts.html"),
            QStringLiteral("backup.html"),          QStringLiteral("calibration-sheet.html"),
            QStringLiteral("shared-database.html"), QStringLiteral("envelope-types.html")};
}

QStringList pages()
{
    QStringList list;
    for (const Topic& topic : all())
        list << topic.page;
    list << featurePages() << kEditionNotesPage;
    return list;
}

QString pageHtml(const QString& page)
{
    loadHelpPages();
    // Only plain names directly under :/help/ are accepted. OpenHelpTopic() relies on this too, as
    // it adds the same name to a folder path on disk.
    if (page.isEmpty() || page.contains(QLatin1Char('/')))
        return {};
    QFile file(QStringLiteral(":/help/") + page);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QString pageTitle(const QString& page)
{
    // The dot does not match a line break, so the title has to stand on one line of the page. A
    // page that is missing or has no such line gives an empty title.
    static const QRegularExpression title(QStringLiteral("<title>(.*)</title>"));
    return title.match(pageHtml(page)).captured(1).trimmed();
}

QString pageForWindow(const QString& windowName)
{
    // Several windows may share a page. The names are compared exactly, case included: frmAbout
    // begins with a small letter.
    static const QHash<QString, QString> pageOf = {
        {QStringLiteral("FrmPost"), QStringLiteral("envelope-form.html")},
        {QStringLiteral("RecipientChooser"), QStringLiteral("envelope-form.html")},
        {QStringLiteral("FrmPrintPreview"), QStringLiteral("envelope-form.html")},
        {QStringLiteral("FrmPrintChoice"), QStringLiteral("envelope-form.html")},
        {QStringLiteral("FrmPostDZB"), QStringLiteral("direction.html")},
        {QStringLiteral("FrmEnvelopeTypes"), QStringLiteral("envelope-types.html")},
        {QStringLiteral("FrmCalibrationReadings"), QStringLiteral("calibration-sheet.html")},
        {QStringLiteral("FrmCorp"), QStringLiteral("addresses.html")},
        {QStringLiteral("FrmCorpInput"), QStringLiteral("addresses.html")},
        {QStringLiteral("FrmBankIDManager"), QStringLiteral("addresses.html")},
        {QStringLiteral("FrmImportRecipients"), QStringLiteral("import.html")},
        {QStringLiteral("FrmBatchPrint"), QStringLiteral("batch.html")},
        {QStringLiteral("FrmListPost"), QStringLiteral("reprint-export.html")},
        {QStringLiteral("FrmLogin"), QStringLiteral("accounts.html")},
        {QStringLiteral("FrmUserManager"), QStringLiteral("accounts.html")},
        {QStringLiteral("FrmChgPwd"), QStringLiteral("accounts.html")},
        {QStringLiteral("FrmBeiFen"), QStringLiteral("backup.html")},
        {QStringLiteral("FrmBackUp"), QStringLiteral("backup.html")},
        {QStringLiteral("FrmFindBackFile"), QStringLiteral("backup.html")},
        {QStringLiteral("frmAbout"), kEditionNotesPage},
    };
    // The settings dialog and its illustration windows (FrmPrintSetShow1…3).
    if (windowName.startsWith(QLatin1String("FrmPrintSet")))
        return all().at(1).page;
    return pageOf.value(windowName, all().at(0).page);
}

OpenResult OpenHelpTopic(const QString& page)
{
    // The page is read before the viewer setting is looked at, so a missing page gives the same
    // result with or without a viewer.
    const QString html = pageHtml(page);
    if (html.isEmpty())
        return {OpenResult::Outcome::MissingFile, kMissingFileMessage};
    // Without a viewer the function ends here and nothing is written to disk.
    const QString viewer = AppSettings::helpViewer();
    if (viewer.isEmpty())
        return {OpenResult::Outcome::OwnWindow, {}};

    // mkpath() also creates missing parent folders.
    const QString folder = AppPaths::helpFolder();
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        return {OpenResult::Outcome::NoFolder,
                QStringLiteral("不能建立帮助文件夹：") + QDir::toNativeSeparators(folder)};
    // The two are joined as they are, so the folder has to end with its separator.
    const QString path = folder + page;
    // QSaveFile writes to a temporary file and puts it in place at commit(), so a failed write
    // leaves an earlier copy of the page as it was. The commit has to come before the viewer
    // starts, or the viewer could find an old page or none. The page is written anew at each
    // opening.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(html.toUtf8()) < 0 || !file.commit())
        return {OpenResult::Outcome::NoFolder,
                QStringLiteral("不能写入帮助文件：") + QDir::toNativeSeparators(path)};
    if (!Desktop::startDetached(viewer, {QDir::toNativeSeparators(path)}))
        return {OpenResult::Outcome::NoViewer, QStringLiteral("不能启动帮助查看程序：") + viewer};
    // A default OpenResult means Started with no message.
    return {};
}

} // namespace HelpTopics
