// Takes pictures of the program's main windows, drawn by the real code on a
// fresh program folder with a few sample recipients, for the README:
//   take_screenshots PROGRAM-FOLDER OUTPUT-FOLDER
#include "settings/CommonVar.h"
#include "app/ui/FrmLogin.h"
#include "app/ui/FrmMain.h"
#include "app/ui/Navigator.h"
#include "db/Database.h"
#include "db/Sql.h"
#include "addressbook/ui/FrmCorp.h"
#include "envelope/ui/FrmPost.h"
#include "envelope/ui/FrmPrintSet.h"
#include "help/ui/FrmTips.h"
#include "platform/AppPaths.h"
#include "platform/FontSubstitutes.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {
class SilentMessages : public MessageBoxBackend
{
public:
    MsgAnswer show(QObject*, const MessageShown&) override { return MsgAnswer::Ok; }
};

void copyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    for (const QFileInfo& info : QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (info.isDir())
            copyFolder(info.filePath(), to + QLatin1Char('/') + info.fileName());
        else
            QFile::copy(info.filePath(), to + QLatin1Char('/') + info.fileName());
    }
}

void sample()
{
    QSqlQuery q(Database::SharedConnection());
    Sql::exec(q, "INSERT INTO Qel_ZuziZozoNoIDList (FPostID, FPostName, FOwnCorp, FOwnAdd, "
                 "FOwnZipCode, FOwnName, FOwnTel) VALUES (5, 'DL号信封', '鹭岛文具有限公司', "
                 "'厦门市思明区湖滨南路88号', '361000', '林晓', '0592-5551234')");
    Sql::exec(q, "INSERT INTO Qel_ZuziZozoClientList (FClientID, FClientName, FClientNameZJF, "
                 "FClientChengHu, FClientCorpName, FClientCorpZJF, FClientAdd, FClientPhone, "
                 "FClientYouBian) VALUES ('001', '张伟', 'ZW', '先生', '北京华文科技有限公司', "
                 "'BJHWKJYXGS', '北京市海淀区中关村南大街5号', '010-62345678', '100081')");
    Sql::exec(q, "UPDATE Qel_ZuziZozoLoginUsers SET FIsManager = 1 WHERE FID = 1");
}

bool save(QWidget* w, const QString& path)
{
    w->show();
    QApplication::processEvents();
    const bool ok = w->grab().save(path);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    return ok;
}
} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: take_screenshots PROGRAM-FOLDER OUTPUT-FOLDER\n");
        return 2;
    }
    FontSubstitutes::install();
    SilentMessages silent;
    MessageBox::setBackend(&silent);
    Navigator navigator;
    QTemporaryDir dir;
    copyFolder(QString::fromLocal8Bit(argv[1]) + QStringLiteral("/Picture"),
               dir.path() + QStringLiteral("/Picture"));
    AppPaths::setAppFolder(dir.path());
    if (!Database::OpenDatabase())
        return 1;
    sample();
    CommonVar::LoadCommonSettings();
    const QString out = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(out);
    bool ok = true;
    {
        FrmTips tips;
        ok &= save(&tips, out + QStringLiteral("/welcome.png"));
    }
    {
        FrmMain main(navigator);
        main.resize(1280, 720);
        ok &= save(&main, out + QStringLiteral("/main-window.png"));
    }
    {
        FrmPost post;
        ok &= save(&post, out + QStringLiteral("/envelope-form.png"));
        FrmPrintSet settings(&post);
        ok &= save(&settings, out + QStringLiteral("/print-settings.png"));
    }
    {
        FrmCorp list(FrmCorp::Mode::Maintain);
        list.resize(900, 500);
        ok &= save(&list, out + QStringLiteral("/recipient-list.png"));
    }
    return ok ? 0 : 1;
}
