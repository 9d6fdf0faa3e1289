// Two desks on one shared PostgreSQL database: this test process is one
// desk, a second program process (desk_child) the other.
#include "1-platform/NetworkState.h"
#include "2-db/Database.h"
#include "5-settings/CommonVar.h"
#include "6-accounts/LoginCheck.h"
#include "6-accounts/OperatorAccounts.h"
#include "6-addressbook/BatchQueue.h"
#include "6-addressbook/RecipientListQuery.h"
#include "6-addressbook/RecipientLookup.h"
#include "6-addressbook/RecipientStore.h"
#include "6-addressbook/RecipientTextIndex.h"
#include "6-addressbook/ui/FrmCorpInput.h"
#include "6-envelope/EnvelopeSaver.h"
#include "6-envelope/ui/FrmBatchPrint.h"
#include "7-app/ui/FrmMain.h"
#include "7-app/ui/Navigator.h"
#include "support/EngineDatabase.h"
#include "support/EnvelopeData.h"
#include "support/OtherDesk.h"
#include "support/ScriptedPrintChoices.h"
#include "support/TestAppFolder.h"
#include "support/TestServices.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

class TestSharedDesks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void eachDeskSavesItsOwnOperator();
    void recipientAddedOnOneDeskIsFoundOnTheOther();
    void secondSaveOfTheSameRecipientIsToldItChanged();
    void recipientDeletedMeanwhileIsNotRecreated();
    void deletingARecipientAlreadyGoneSaysSo();
    void statusBarNamesTheSharedDatabase();
    void startValuesStayWithTheirDesk();
    void onlyOneDeskPrintsTheBatchQueue();

private:
    // Runs the other desk; its standard output, trimmed.
    QString otherDesk(const QStringList& arguments, bool* ok = nullptr);
    void logIn(const QString& loginName);

    std::unique_ptr<TestAppFolder> m_app;
    std::unique_ptr<EngineDatabase> m_db;
};

void TestSharedDesks::init()
{
    if (!TestCluster::available())
        QSKIP(qPrintable(TestCluster::skipMessage()));
    m_app = std::make_unique<TestAppFolder>();
    m_db = std::make_unique<EngineDatabase>(*m_app, "postgresql");
    QVERIFY(m_db->open());
}

void TestSharedDesks::cleanup()
{
    m_db.reset();
    m_app.reset();
}

QString TestSharedDesks::otherDesk(const QStringList& arguments, bool* ok)
{
    return OtherDesk::runOnce(DESK_CHILD, m_app->path(), arguments, ok);
}

void TestSharedDesks::logIn(const QString& loginName)
{
    QString error;
    OperatorAccounts::clearLoggedInMarks(&error);
    const LoginCheck::Result login = LoginCheck::attempt(loginName, QString());
    QCOMPARE(int(login.outcome), int(LoginCheck::Outcome::Accepted));
    CommonVar::CurrentOperator() = {login.account.FID, login.account.FLoginName,
                                    login.account.FUserName, true};
}

void TestSharedDesks::eachDeskSavesItsOwnOperator()
{
    QString error;
    QVERIFY(OperatorAccounts::insert("Clerk", "职员", "", &error));
    logIn("Admin");
    // The other desk logs in later and saves; its login window takes no
    // mark but its own, so this desk's login stays marked.
    QCOMPARE(otherDesk({"save", "Clerk", "李四"}), QString("保存成功"));
    const auto marked = [](const char* login) {
        return queryValue("SELECT FIsManager FROM Qel_ZuziZozoLoginUsers WHERE FLoginName = ?",
                          {QString::fromUtf8(login)})
            .toInt();
    };
    QCOMPARE(marked("Admin"), 1);
    QCOMPARE(marked("Clerk"), 1);
    EnvelopeFields f;
    f.postType =
        queryValue("SELECT FPostTemplateName FROM Qel_ZuziZozoList ORDER BY FPostID").toString();
    f.clientName = "张三";
    f.clientAdd = "北京";
    QVERIFY(EnvelopeSaver::save(f).saved);
    QCOMPARE(
        queryValue("SELECT FCreat FROM Qel_ZuziZozoSave WHERE FClientName = '李四'").toString(),
        QString("Clerk"));
    QCOMPARE(
        queryValue("SELECT FCreat FROM Qel_ZuziZozoSave WHERE FClientName = '张三'").toString(),
        QString("Admin"));
    // This desk's login window again: its own mark goes, the other desk's stays.
    QVERIFY(OperatorAccounts::clearLoggedInMarks(&error));
    QCOMPARE(marked("Admin"), 0);
    QCOMPARE(marked("Clerk"), 1);
}

void TestSharedDesks::recipientAddedOnOneDeskIsFoundOnTheOther()
{
    QList<RecipientLookup::Match> found;
    QString error;
    QVERIFY(RecipientLookup::searchRecipients("王五", &found, &error));
    QCOMPARE(found.size(), 0);
    bool ok = false;
    otherDesk({"add", "王五", "某厂"}, &ok);
    QVERIFY(ok);
    QVERIFY(RecipientLookup::searchRecipients("王五", &found, &error));
    QCOMPARE(found.size(), 1);
    QCOMPARE(found[0].organisation, QString("某厂"));
    // The other desk changes him, then deletes him: each next look-up here
    // follows, though this desk holds the searched columns in memory.
    const QString fid = QString::number(found[0].fid);
    QVERIFY(RecipientLookup::searchByAddress("某地", &found, &error));
    QCOMPARE(found.size(), 1);
    otherDesk({"set-address", fid, "新地址"}, &ok);
    QVERIFY(ok);
    QVERIFY(RecipientLookup::searchByAddress("某地", &found, &error));
    QCOMPARE(found.size(), 0);
    QVERIFY(RecipientLookup::searchByAddress("新地址", &found, &error));
    QCOMPARE(found.size(), 1);
    otherDesk({"delete", fid}, &ok);
    QVERIFY(ok);
    QVERIFY(RecipientLookup::searchRecipients("王五", &found, &error));
    QCOMPARE(found.size(), 0);
    {
        // Many rows in one statement (an import at the other desk).
        const DatabaseChoice c = m_db->choice();
        QSqlDatabase other = QSqlDatabase::addDatabase("QPSQL", "importing-desk");
        other.setHostName(c.host);
        other.setPort(c.port);
        other.setDatabaseName(c.name);
        other.setUserName(c.user);
        QVERIFY(other.open());
        QSqlQuery q(other);
        QVERIFY(q.exec("INSERT INTO Qel_ZuziZozoClientList (FClientName, FClientAdd) "
                       "SELECT '导入' || x, '某地' FROM generate_series(1, 450) x"));
        other.close();
    }
    QSqlDatabase::removeDatabase("importing-desk");
    QList<int> fids;
    QVERIFY(RecipientTextIndex::find("FClientName", "导入", &fids, &error));
    QCOMPARE(fids.size(), 450);

    Recipient r;
    r.name = "赵六";
    r.address = "某地";
    Recipient stored;
    QVERIFY(RecipientStore::insert(r, &stored, &error));
    QCOMPARE(otherDesk({"lookup", "赵六"}), QString("1"));
}

void TestSharedDesks::secondSaveOfTheSameRecipientIsToldItChanged()
{
    Recipient r;
    r.name = "张三";
    r.organisation = "甲公司";
    r.address = "地址一";
    Recipient stored;
    QString error;
    QVERIFY(RecipientStore::insert(r, &stored, &error));

    // This desk opens the recipient for editing; the other saves it first.
    FrmCorpInput dialog(nullptr);
    dialog.prepareForEditing(stored.gridTexts());
    bool ok = false;
    otherDesk({"set-address", stored.fid, "地址二"}, &ok);
    QVERIFY(ok);
    QVERIFY(execSql("UPDATE Qel_ZuziZozoClientList SET FClientPhone = '5550001' WHERE FID = ?",
                    {stored.fid.toInt()})); // and its phone

    auto* address = dialog.findChild<QLineEdit*>("TxtAddress");
    address->setText("地址三");
    RecordingMessageBoxes boxes;
    QVERIFY(!dialog.save(false));
    QCOMPARE(boxes.shown.size(), 1);
    QVERIFY2(boxes.last().text.startsWith("这条收信人记录已被其他操作员修改，您的修改没有保存。"),
             qPrintable(boxes.last().text));
    // Both versions: what is stored now, and what this desk changed.
    QVERIFY(boxes.last().text.contains("现在保存的内容是：\n收信人编号：\n姓名：张三\n称呼：\n"
                                       "单位：甲公司\n地址：地址二\n电话：5550001\n邮编：\n"
                                       "您修改的内容是：\n地址：地址三\n"));
    QCOMPARE(dialog.findChild<QLineEdit*>("TxtPhone")->text(), QString("5550001"));
    // Nothing was overwritten and nothing typed is lost.
    QCOMPARE(queryValue("SELECT FClientAdd FROM Qel_ZuziZozoClientList WHERE FID = ?",
                        {stored.fid.toInt()})
                 .toString(),
             QString("地址二"));
    QCOMPARE(address->text(), QString("地址三"));

    // Saving again, having seen the other desk's values, is the operator's choice.
    QVERIFY(dialog.save(false));
    QCOMPARE(boxes.last().text, QString("修改成功!"));
    QCOMPARE(queryValue("SELECT FClientAdd FROM Qel_ZuziZozoClientList WHERE FID = ?",
                        {stored.fid.toInt()})
                 .toString(),
             QString("地址三"));
    // Only this desk's change was written: the other desk's phone stays.
    QCOMPARE(queryValue("SELECT FClientPhone FROM Qel_ZuziZozoClientList WHERE FID = ?",
                        {stored.fid.toInt()})
                 .toString(),
             QString("5550001"));
}

void TestSharedDesks::deletingARecipientAlreadyGoneSaysSo()
{
    Recipient r;
    r.name = "张三";
    r.address = "地址一";
    Recipient stored;
    QString error;
    QVERIFY(RecipientStore::insert(r, &stored, &error));
    bool ok = false;
    otherDesk({"delete", stored.fid}, &ok);
    QVERIFY(ok);
    QVERIFY(!RecipientListQuery::deleteRecipient(stored.fid.toInt(), &error));
    QCOMPARE(error, QString("该收信人已被其他操作员删除。"));
}

void TestSharedDesks::recipientDeletedMeanwhileIsNotRecreated()
{
    Recipient r;
    r.name = "张三";
    r.address = "地址一";
    Recipient stored;
    QString error;
    QVERIFY(RecipientStore::insert(r, &stored, &error));
    FrmCorpInput dialog(nullptr);
    dialog.prepareForEditing(stored.gridTexts());
    QVERIFY(execSql("DELETE FROM Qel_ZuziZozoClientList")); // another desk deleted it
    RecordingMessageBoxes boxes;
    QVERIFY(!dialog.save(false));
    QCOMPARE(boxes.last().text, QString("这条收信人记录已被其他操作员删除，您的修改没有保存。"));
    QCOMPARE(Database::CountRows("Qel_ZuziZozoClientList"), 0);
}

void TestSharedDesks::statusBarNamesTheSharedDatabase()
{
    logIn("Admin");
    Navigator navigator;
    FrmMain main(navigator);
    const QString text = main.findChild<QLabel*>("StatusPanelDatabase")->text();
    QVERIFY2(text.startsWith("数据库：共享数据库 " + m_db->choice().name + "（PostgreSQL，"),
             qPrintable(text));
}

// The one settings row serves every desk: a desk's start records its online
// state and program folder for itself, and leaves the row as another desk
// (or the set-up) wrote it.
void TestSharedDesks::startValuesStayWithTheirDesk()
{
    QVERIFY(execSql("UPDATE Qel_ZuziZozoCommonSet SET FIsConnectNet = 1, FProgramPath = ? "
                    "WHERE FID = 1",
                    {"/opt/another-desk/"}));
    NetworkState::setOverride(false);
    QString error;
    QVERIFY2(CommonVar::RecordStartState(&error), qPrintable(error));
    NetworkState::setOverride(true);
    QVERIFY(CommonVar::LoadCommonSettings());
    QVERIFY(!CommonVar::CommonSettings().FIsConnectNet);
    QVERIFY(!CommonVar::OnlineAtStart());
    QCOMPARE(CommonVar::CommonSettings().FProgramPath, m_app->path());
    QCOMPARE(queryValue("SELECT FIsConnectNet FROM Qel_ZuziZozoCommonSet WHERE FID = 1").toInt(),
             1);
    QCOMPARE(queryValue("SELECT FProgramPath FROM Qel_ZuziZozoCommonSet WHERE FID = 1").toString(),
             QString("/opt/another-desk/"));
}

void TestSharedDesks::onlyOneDeskPrintsTheBatchQueue()
{
    logIn("Admin");
    QVERIFY(addSenderProfile(queryValue("SELECT min(FPostID) FROM Qel_ZuziZozoList").toInt(),
                             "寄件公司", "寄件地址", "361000"));
    QList<int> fids;
    QString error;
    for (const char* name : {"甲", "乙", "丙"}) {
        Recipient r;
        r.name = QString::fromUtf8(name);
        r.address = "某地";
        Recipient stored;
        QVERIFY(RecipientStore::insert(r, &stored, &error));
        fids << stored.fid.toInt();
    }
    BatchQueue::Added added;
    QVERIFY(BatchQueue::addRecipients(fids, &added, &error));

    QTemporaryDir dir;
    RecordingMessageBoxes boxes;
    FrmBatchPrint window;
    // 打印 prints to the PDF file chosen in the print dialog.
    QString pdfFile;
    ScriptedPrintChoices choices([&](PrintChoice* choice) {
        choice->destination = PrintChoice::Destination::PdfFile;
        choice->pdfFile = pdfFile;
        return true;
    });
    {
        // Another desk is printing the queue.
        const DatabaseChoice c = m_db->choice();
        QSqlDatabase other = QSqlDatabase::addDatabase("QPSQL", "printing-desk");
        other.setHostName(c.host);
        other.setPort(c.port);
        other.setDatabaseName(c.name);
        other.setUserName(c.user);
        QVERIFY(other.open());
        QSqlQuery lock(other);
        QVERIFY(lock.exec("SELECT pg_advisory_lock(20772)"));
        pdfFile = dir.filePath("first.pdf");
        window.findChild<QPushButton*>("CmdPrint")->click();
        // The refusal names the desk that prints, as the server knows it.
        QCOMPARE(boxes.last().text,
                 QString("另一台电脑正在打印批量打印队列，请等它打印完后再打印。\n"
                         "正在打印的电脑：未知程序，用户 ") +
                     c.user);
        QVERIFY(!QFile::exists(dir.filePath("first.pdf")));
        QCOMPARE(BatchQueue::count(), 3);
        // It printed one envelope and took it from the queue, then ended.
        QVERIFY(lock.exec("DELETE FROM Qel_MorvastelAll WHERE FClientName = '甲'"));
        lock.finish();
        other.close();
    }
    QSqlDatabase::removeDatabase("printing-desk");
    pdfFile = dir.filePath("second.pdf");
    // The queue is free for other desks before the final message is closed.
    bool freeWhileTold = false;
    boxes.onShow = [&](const MessageShown&) {
        bool ok = false;
        otherDesk({"try-print-lock"}, &ok);
        freeWhileTold = ok;
    };
    window.findChild<QPushButton*>("CmdPrint")->click();
    boxes.onShow = nullptr;
    QCOMPARE(boxes.last().text, "已打印 2 个信封。\n已保存到 " + QDir::toNativeSeparators(pdfFile));
    QVERIFY(freeWhileTold);
    QCOMPARE(BatchQueue::count(), 0);
    QCOMPARE(Database::CountRows("Qel_ZuziZozoSave"), 2);
}

QTEST_MAIN(TestSharedDesks)
#include "test_shared_desks.moc"
