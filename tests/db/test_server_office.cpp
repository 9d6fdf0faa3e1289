// An office's server as it is set up for real: TCP on 127.0.0.1, scram
// passwords, TLS with a certificate the test made, the administrator's
// set-up script and a desk role that may only read and write rows.
#include "2-db/Database.h"
#include "2-db/ServerSetupScript.h"
#include "5-settings/CommonVar.h"
#include "6-accounts/LoginCheck.h"
#include "6-addressbook/BatchQueue.h"
#include "6-addressbook/RecipientStore.h"
#include "6-envelope/ui/FrmBatchPrint.h"
#include "6-maintenance/ServerMaintenance.h"
#include "support/EnvelopeData.h"
#include "support/ScriptedPrintChoices.h"
#include "support/TestAppFolder.h"
#include "support/TestServices.h"
#include "support/TlsCluster.h"

#include <QFile>
#include <QPushButton>
#include <QtTest>

// All tests share one server with three roles: owner1 owns tls_test, clerk1 is a desk user of the
// database office, and stranger belongs to no group. What differs per test is the application
// folder with its settings, which decide the server, database and role that OpenDatabase() uses.
class TestServerOffice : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void setUpScriptIsTheProgramsOwn();
    void tlsSettingsReachLibpq_data();
    void tlsSettingsReachLibpq();
    void deskRoleStartsAddsQueuesPrintsAndBacksUp();
    void roleWithoutTheScriptIsToldWhatIsMissing();

private:
    // Lives for the whole run, so databases, grants and log lines made by one test are still there
    // for the later ones.
    TlsCluster m_cluster;
    // A pointer, so that each test can get a new folder while the object itself lives on.
    std::unique_ptr<TestAppFolder> m_app;
};

void TestServerOffice::initTestCase()
{
    QString why;
    // Skipping in initTestCase() skips every test of the class, so a machine that cannot start the
    // server reports the reason rather than failures.
    if (!m_cluster.start(&why))
        QSKIP(qPrintable(why));
    QVERIFY(m_cluster.addLoginRole("owner1"));
    // No script is run on this database: as its owner, owner1 may create the tables when the
    // program first opens it.
    QVERIFY(m_cluster.superuser("CREATE DATABASE tls_test OWNER owner1"));
    QString output;
    QVERIFY2(m_cluster.runScript(QStringLiteral(QEL_SOURCE_DIR "/docs/server-setup.sql"),
                                 {"db=office"}, &output),
             qPrintable(output));
    // IN ROLE needs the group envelope_desks to exist already, so this comes after the script.
    QVERIFY(m_cluster.addLoginRole("clerk1", "IN ROLE envelope_desks"));
    QVERIFY(m_cluster.addLoginRole("stranger"));
}

void TestServerOffice::init()
{
    m_app = std::make_unique<TestAppFolder>();
}

// QtTest calls this after a failed test too, so the next one never starts with a connection left
// open. The connection is closed before the folder goes.
void TestServerOffice::cleanup()
{
    Database::close();
    m_app.reset();
}

// Compares the documented script with the text the program generates, so a change made to only one
// of them fails.
void TestServerOffice::setUpScriptIsTheProgramsOwn()
{
    QFile file(QEL_SOURCE_DIR "/docs/server-setup.sql");
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Rewritten with tools/make_server_setup whenever the tables change.
    QVERIFY(QString::fromUtf8(file.readAll()) == ServerSetupScript::text());
}

void TestServerOffice::tlsSettingsReachLibpq_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("sslmode");
    QTest::addColumn<bool>("withRoot");
    QTest::addColumn<QString>("expected"); // in the status text, or the refusal
    QTest::newRow("require") << "127.0.0.1"
                             << "require" << false << "，TLS 加密连接）";
    QTest::newRow("disable") << "127.0.0.1"
                             << "disable" << false << "，未加密连接）";
    QTest::newRow("verify-full") << "localhost"
                                 << "verify-full" << true << "，TLS 加密连接）";
    // The same server and certificate as in the row before; only the host name differs.
    // verify-full demands that the name in the certificate matches it, so this connection is
    // refused.
    QTest::newRow("verify-full, other name") << "127.0.0.1"
                                             << "verify-full" << true
                                             << "服务器证书上的名称“localhost”与设置文件中的主机名“"
                                                "127.0.0.1”不符（sslmode=verify-full）";
    QTest::newRow("unknown value") << "127.0.0.1"
                                   << "always" << false
                                   << "[database] 中 sslmode=always 不是可用的值（可用：disable、"
                                      "allow、prefer、require、verify-ca、verify-full）。";
}

void TestServerOffice::tlsSettingsReachLibpq()
{
    QFETCH(QString, host);
    QFETCH(QString, sslmode);
    QFETCH(bool, withRoot);
    QFETCH(QString, expected);
    DatabaseChoice c = m_cluster.address("tls_test", "owner1");
    c.host = host;
    c.sslmode = sslmode;
    // Given only to the verify rows. With require and no root certificate, libpq encrypts but does
    // not check who the server is.
    c.sslrootcert = withRoot ? m_cluster.certificate() : QString();
    writeDatabaseSettings(c);
    QString error;
    const bool opened = Database::OpenDatabase(&error);
    // The ending tells the two kinds of row apart: a status text ends in "连接）", a refusal does
    // not. A new row for a refusal must keep to that, or it would be tested as a success.
    if (expected.endsWith("连接）")) {
        QVERIFY2(opened, qPrintable(error));
        QVERIFY2(Database::connectionDescription().endsWith(expected),
                 qPrintable(Database::connectionDescription()));
    } else {
        QVERIFY(!opened);
        QVERIFY2(error.contains(expected), qPrintable(error));
    }
}

// One working day of a desk in a single test, because the steps build on each other: the stored
// recipient is queued, and the queue is what gets printed. All of it runs with clerk1's rights.
void TestServerOffice::deskRoleStartsAddsQueuesPrintsAndBacksUp()
{
    writeDatabaseSettings(m_cluster.address("office", "clerk1"));
    // The server's log is shared by all tests, and others cause errors on purpose, so only the
    // part written from here on is examined.
    const qsizetype logBefore = m_cluster.log().size();
    QString error;
    QVERIFY2(Database::OpenDatabase(&error), qPrintable(error));
    const LoginCheck::Result login = LoginCheck::attempt("Admin", QString());
    QCOMPARE(int(login.outcome), int(LoginCheck::Outcome::Accepted));
    CommonVar::CurrentOperator() = {login.account.FID, login.account.FLoginName,
                                    login.account.FUserName, true};
    QVERIFY(addSenderProfile(queryValue("SELECT min(FPostID) FROM Qel_ZuziZozoList").toInt(),
                             "寄件公司", "寄件地址", "361000"));
    Recipient r;
    r.name = "张三";
    r.address = "某地";
    Recipient stored;
    QVERIFY2(RecipientStore::insert(r, &stored, &error), qPrintable(error));
    BatchQueue::Added added;
    QVERIFY2(BatchQueue::addRecipients({stored.fid.toInt()}, &added, &error), qPrintable(error));
    QCOMPARE(added.added, 1);

    QTemporaryDir dir;
    RecordingMessageBoxes boxes;
    FrmBatchPrint window;
    // Must exist before the click, since click() returns only after the printing is done.
    // Returning true accepts the choice of a PDF file.
    ScriptedPrintChoices choices([&](PrintChoice* choice) {
        choice->destination = PrintChoice::Destination::PdfFile;
        choice->pdfFile = dir.filePath("batch.pdf");
        return true;
    });
    window.findChild<QPushButton*>("CmdPrint")->click();
    QCOMPARE(boxes.last().text,
             "已打印 1 个信封。\n已保存到 " + QDir::toNativeSeparators(dir.filePath("batch.pdf")));
    QVERIFY(QFile::exists(dir.filePath("batch.pdf")));

    // Made over the desk role's connection, and before the log is read, so a right missing for the
    // backup would show there as well.
    QVERIFY2(ServerMaintenance::backup(Database::current(), dir.filePath("office.dump"), &error),
             qPrintable(error));
    // The role tried nothing it may not do.
    const QString log = m_cluster.log().mid(logBefore);
    QVERIFY2(!log.contains("ERROR"), qPrintable(log));
}

void TestServerOffice::roleWithoutTheScriptIsToldWhatIsMissing()
{
    // The set-up script is not run here, so the database has no tables of the program.
    QVERIFY(m_cluster.superuser("CREATE DATABASE unprepared"));
    // Lets the role connect, so that the refusal is about the tables and not about the connection.
    QVERIFY(m_cluster.superuser("GRANT CONNECT ON DATABASE unprepared TO stranger"));
    writeDatabaseSettings(m_cluster.address("unprepared", "stranger"));
    QString error;
    QVERIFY(!Database::OpenDatabase(&error));
    QVERIFY2(error.contains("中还没有本程序的表，数据库用户“stranger”也没有建表的权限。请数据库"
                            "管理员执行 docs/server-setup.sql"),
             qPrintable(error));

    // The tables are there, but the role was never given the desks' rights.
    QVERIFY(m_cluster.superuser("GRANT CONNECT ON DATABASE office TO stranger"));
    writeDatabaseSettings(m_cluster.address("office", "stranger"));
    QVERIFY(!Database::OpenDatabase(&error));
    // The message names the table in lower case, as PostgreSQL folds names written without quotes.
    QVERIFY2(error.contains("数据库用户“stranger”在共享数据库“office”上缺少本程序需要的权限：表 "
                            "qel_zuzizozocommonset 的 SELECT 权限"),
             qPrintable(error));
}

QTEST_MAIN(TestServerOffice)
#include "test_server_office.moc"
