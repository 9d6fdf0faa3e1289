// Desks on an office server that is restarted, that two desks queue to at
// the same moment, and whose print lock holder is killed: this test process
// is one desk, desk_child processes the others.
#include "2-db/ConnectionKeeper.h"
#include "2-db/Database.h"
#include "2-db/DeskExclusiveWork.h"
#include "2-db/RestoreGuard.h"
#include "6-addressbook/BatchQueue.h"
#include "6-addressbook/RecipientStore.h"
#include "6-addressbook/ui/FrmCorpInput.h"
#include "support/OtherDesk.h"
#include "support/TestAppFolder.h"
#include "support/TestServices.h"
#include "support/TlsCluster.h"

#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>
#include <thread>

// One cluster serves the whole run, while each test gets a fresh app folder and database. Tests
// may therefore stop the server or leave rows behind, as long as the server runs again when the
// next init() creates its database.
class TestServerDesks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void deskOutlivesAServerRestart();
    void actionWaitsForTheServerToComeBack();
    void twoDesksQueueingTheSameRecipientsQueueEachOnce();
    void printLockOfAKilledDeskIsFreeAtOnce();
    void noDeskConnectsWhileARestoreRuns();

private:
    TlsCluster m_cluster;
    std::unique_ptr<TestAppFolder> m_app;
    int m_database = 0;
};

void TestServerDesks::initTestCase()
{
    QString why;
    // A skip in initTestCase skips the whole class, so a machine where the cluster cannot start
    // reports no failures.
    if (!m_cluster.start(&why))
        QSKIP(qPrintable(why));
    QVERIFY(m_cluster.addLoginRole("clerk", "CREATEDB"));
}

void TestServerDesks::init()
{
    m_app = std::make_unique<TestAppFolder>();
    // The counter gives every test a new name, desks1, desks2 and so on, so no database has to be
    // dropped between tests.
    const QString name = QStringLiteral("desks%1").arg(++m_database);
    QVERIFY(m_cluster.superuser(QStringLiteral("CREATE DATABASE %1 OWNER clerk").arg(name)));
    DatabaseChoice c = m_cluster.address(name, "clerk");
    c.sslmode = "require";
    // Has to come before OpenDatabase, which is to connect to this test's database.
    writeDatabaseSettings(c);
    QString error;
    QVERIFY2(Database::OpenDatabase(&error), qPrintable(error));
    ConnectionKeeper::setPatience(20000);
}

void TestServerDesks::cleanup()
{
    Database::close();
    m_app.reset();
}

void TestServerDesks::deskOutlivesAServerRestart()
{
    Recipient r;
    r.name = "张三";
    r.address = "地址一";
    Recipient stored;
    QString error;
    QVERIFY(RecipientStore::insert(r, &stored, &error));
    // Started before the restart, so that the other desk also loses a connection it already had.
    OtherDesk other(DESK_CHILD, m_app->path());
    QVERIFY(other.ready());

    // This desk is in the middle of an edit when the server restarts.
    FrmCorpInput dialog(nullptr);
    dialog.prepareForEditing(stored.gridTexts());
    dialog.findChild<QLineEdit*>("TxtAddress")->setText("地址二");
    // Both calls are done before the save: it meets a dead connection but a server that already
    // answers.
    QVERIFY(m_cluster.stop());
    QVERIFY(m_cluster.startAgain());

    RecordingMessageBoxes boxes;
    QVERIFY(dialog.save(false));
    QCOMPARE(boxes.last().text, QString("修改成功!"));
    QCOMPARE(other.run("add 王五 某厂"), QString("ok"));
    // Nothing lost, nothing twice; the server answered at once, so nobody
    // was told it was gone.
    QCOMPARE(queryValue("SELECT FClientAdd FROM Qel_ZuziZozoClientList WHERE FID = ?",
                        {stored.fid.toInt()})
                 .toString(),
             QString("地址二"));
    // Exactly one row shows that the other desk's insert was neither lost nor repeated when it
    // connected again.
    QCOMPARE(queryValue("SELECT count(*) FROM Qel_ZuziZozoClientList WHERE FClientName = '王五'")
                 .toInt(),
             1);
    QCOMPARE(boxes.shown.size(), 1);
    QVERIFY(other.notices.isEmpty());
}

void TestServerDesks::actionWaitsForTheServerToComeBack()
{
    QVERIFY(m_cluster.stop());
    // The server comes back while the save waits for it.
    std::thread restart([this] {
        // The pause lets the insert below begin while the server is still down.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        m_cluster.startAgain();
    });
    RecordingMessageBoxes boxes;
    Recipient r;
    r.name = "李四";
    r.address = "某地";
    Recipient stored;
    QString error;
    const bool saved = RecipientStore::insert(r, &stored, &error);
    // Joined before the result is checked: a failing QVERIFY2 returns from the function, and
    // destroying a thread that is still joinable ends the whole process.
    restart.join();
    QVERIFY2(saved, qPrintable(error));
    QCOMPARE(queryValue("SELECT count(*) FROM Qel_ZuziZozoClientList WHERE FClientName = '李四'")
                 .toInt(),
             1);
    // Told once, with the server and its own reason.
    QCOMPARE(boxes.shown.size(), 1);
    const QString told = boxes.last().text;
    QVERIFY2(told.startsWith(
                 QStringLiteral("无法连接数据库服务器 127.0.0.1:%1：").arg(m_cluster.port())),
             qPrintable(told));
    // The wording depends on how the client library notices the lost connection, so any of the
    // three will do.
    QVERIFY2(told.contains("terminating connection due to administrator command") ||
                 told.contains("closed the connection") ||
                 told.contains("connection has been closed unexpectedly"),
             qPrintable(told));
}

void TestServerDesks::twoDesksQueueingTheSameRecipientsQueueEachOnce()
{
    QVERIFY(execSql("INSERT INTO Qel_ZuziZozoClientList (FClientName, FClientAdd) "
                    "SELECT '收信人' || x, '某地' FROM generate_series(1, 300) x"));
    OtherDesk first(DESK_CHILD, m_app->path());
    OtherDesk second(DESK_CHILD, m_app->path());
    QVERIFY(first.ready() && second.ready());
    // Unlike run(), send() does not wait for the answer. Both commands are out before the first
    // answer is read, so the two desks work at the same time.
    first.send("queue-all");
    second.send("queue-all");
    QCOMPARE(first.answer(), QString("ok"));
    QCOMPARE(second.answer(), QString("ok"));
    // Both desks queued the same 300 recipients; without protection against duplicates there could
    // be up to 600 entries.
    QCOMPARE(BatchQueue::count(), 300);
}

void TestServerDesks::printLockOfAKilledDeskIsFreeAtOnce()
{
    OtherDesk printing(DESK_CHILD, m_app->path());
    QVERIFY(printing.ready());
    // The answer is awaited, so the other desk holds the lock before this one tries to take it.
    QCOMPARE(printing.run("hold-print-lock"), QString("ok"));
    {
        DeskExclusiveWork refused(DeskExclusiveWork::BatchPrinting);
        QVERIFY(!refused.acquired());
        // Named as the server knows the desk: the program and its user.
        QVERIFY2(refused.holder().startsWith("envelope-printer ") &&
                     refused.holder().endsWith("，用户 clerk"),
                 qPrintable(refused.holder()));
    }
    printing.kill();
    // Each poll builds a new object and so makes a new attempt; the killed desk had no chance to
    // release the lock itself.
    QTRY_VERIFY_WITH_TIMEOUT(DeskExclusiveWork(DeskExclusiveWork::BatchPrinting).acquired(), 3000);
}

void TestServerDesks::noDeskConnectsWhileARestoreRuns()
{
    // The restore's own connection holds the guard, as for its whole run.
    QSqlDatabase guard = QSqlDatabase::addDatabase("QPSQL", "restoring");
    Database::addressServer(guard, Database::current());
    QVERIFY(guard.open());
    QString error;
    // The desk connection opened in init() is still there and stands in the way of the exclusive
    // guard. Once it is closed, the same call succeeds.
    QVERIFY2(!RestoreGuard::holdExclusively(guard, &error), "this desk is connected");
    Database::close();
    QVERIFY(RestoreGuard::holdExclusively(guard, &error));
    QVERIFY(!Database::OpenDatabase(&error));
    QVERIFY2(error.endsWith(RestoreGuard::restoreRunning()), qPrintable(error));
    {
        OtherDesk late(DESK_CHILD, m_app->path());
        // A separate process is turned away like this one, so the refusal does not rest on state
        // within this process.
        QVERIFY(!late.ready());
    }
    // Ending the connection gives up the guard, and the desk can connect again below.
    guard.close();
    QSqlDatabase::removeDatabase("restoring");
    QVERIFY2(Database::OpenDatabase(&error), qPrintable(error));
}

QTEST_MAIN(TestServerDesks)
#include "test_server_desks.moc"
