// Maintenance of a shared PostgreSQL database: pg_dump/pg_restore backups,
// the refusals that protect other desks, and moving an office between a
// desk's file and the server.
#include "1-platform/AppPaths.h"
#include "2-db/Database.h"
#include "2-db/Dialect.h"
#include "6-maintenance/DatabaseCopy.h"
#include "6-maintenance/DatabaseMaintenance.h"
#include "6-maintenance/ServerMaintenance.h"
#include "6-maintenance/ui/FrmBeiFen.h"
#include "support/EngineDatabase.h"
#include "support/TestAppFolder.h"
#include "support/TestServices.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

// Each test runs against a fresh program folder and a fresh PostgreSQL database, made in init()
// and dropped in cleanup(). The tests share the one connection behind Database, so they close it
// before opening another database or starting the maintenance program as a separate process.
class TestSharedMaintenance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void backupAndRestoreThroughThePostgresTools();
    void restoreRefusedWhileAnotherDeskIsConnected();
    void restoreRefusesWhatIsNoBackupOfTheProgram();
    void compactionIsTheServersJob();
    void copyAnOfficeOverAndBack();
    void copyOnlyIntoAnEmptyTarget();
    void copyCommandLine();
    void serverArchivesAreNamedDump();
    void nightlyBackupAndRestoreCommands();

private:
    // m_db is built from *m_app, so it is declared second: members are destroyed in reverse order,
    // and the folder outlives the database.
    std::unique_ptr<TestAppFolder> m_app;
    std::unique_ptr<EngineDatabase> m_db;
};

namespace {
// Writes through the connection Database has open at the moment. FID is left out so that the
// database numbers the row itself, which several tests check. A failing QVERIFY marks the test as
// failed but returns only from this helper.
void addRecipientOnServer(const QString& name)
{
    QVERIFY(execSql("INSERT INTO Qel_ZuziZozoClientList (FClientName, FClientAdd) VALUES (?, ?)",
                    {name, "某地"}));
}

// Another desk's program, connected to the same database.
struct OtherDesk
{
    explicit OtherDesk(const DatabaseChoice& c)
    {
        // The connection name keeps this apart from the connection the test itself uses; without
        // it Qt would replace the default connection.
        QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", "other-desk");
        db.setHostName(c.host);
        db.setPort(c.port);
        db.setDatabaseName(c.name);
        db.setUserName(c.user);
        // PostgreSQL reports this name for the session, and the refusal message is expected to
        // contain it.
        db.setConnectOptions("application_name='envelope-printer desk2'");
        open = db.open();
    }
    ~OtherDesk()
    {
        // The argument false keeps Qt from reopening the connection just to close it. The
        // temporary handle is gone by the end of this statement, as removeDatabase requires that
        // no handle is left in use.
        QSqlDatabase::database("other-desk", false).close();
        QSqlDatabase::removeDatabase("other-desk");
    }
    bool open = false;
};

// Fills a desk's file with an office's worth of rows, fast.
void fillFile(int recipients, int history)
{
    // The recursive query counts x from 1 up to the bound value, so one statement inserts all
    // rows: 3 gives x = 1, 2, 3. The starting row does not depend on the bound, so even 0 would
    // insert one row. In a new file FID follows x, which lets a test look up row 4711 by its
    // address.
    QVERIFY(execSql("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < ?) "
                    "INSERT INTO Qel_ZuziZozoClientList (FClientID, FClientName, FClientNameZJF, "
                    "FClientCorpName, FClientAdd, FClientPhone, FClientYouBian) "
                    "SELECT 'B' || x, '收信人' || x, 'SXR', '单位' || (x % 1000), '地址' || x, "
                    "NULL, '100000' FROM n",
                    {recipients}));
    // Every third row is marked as sent, so 200000 rows hold 66666 of them. The dates repeat after
    // 2000 rows: x = 1999 is 1999 days after 2020-01-01, and x = 2000 falls on 2020-01-01 again.
    QVERIFY(execSql("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < ?) "
                    "INSERT INTO Qel_ZuziZozoSave (FPostId, FPostType, FClientName, FClientAdd, "
                    "FPostPrintDate, FCreat, FQianShou) "
                    "SELECT 1, 'DL', '收信人' || x, '地址' || x, "
                    "date('2020-01-01', '+' || (x % 2000) || ' days'), 'Admin', "
                    "CASE WHEN x % 3 = 0 THEN '信件已寄出' ELSE '信件未寄出' END FROM n",
                    {history}));
}
} // namespace

// Qt runs this before each test function, and QSKIP here skips that function, so a machine without
// the server or its tools reports skips rather than failures.
void TestSharedMaintenance::init()
{
    if (!TestCluster::available())
        QSKIP(qPrintable(TestCluster::skipMessage()));
    if (ServerMaintenance::tool("pg_dump").isEmpty())
        QSKIP("pg_dump is not installed");
    m_app = std::make_unique<TestAppFolder>();
    m_db = std::make_unique<EngineDatabase>(*m_app, "postgresql");
    QVERIFY(m_db->open());
}

void TestSharedMaintenance::cleanup()
{
    // The reverse of the order in init(): the database goes while the folder it was built from
    // still exists.
    m_db.reset();
    m_app.reset();
}

void TestSharedMaintenance::backupAndRestoreThroughThePostgresTools()
{
    addRecipientOnServer("张三");
    // The name ends in .mdb although the content is a server archive: backup() writes to exactly
    // the path it is given, and the archive is recognised by its content.
    const QString backup = m_app->path() + "Backup/26-12-15.mdb";
    Database::makePrivateFolder(AppPaths::backupFolder());
    QString error;
    QVERIFY2(DatabaseMaintenance::backup(backup, &error), qPrintable(error));
    QVERIFY(QFile::exists(backup));
    // A leftover .part file would mean that the finished backup had not taken its final name.
    QVERIFY(!QFile::exists(backup + ".part"));
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther;
    // Masks out the owner's bits; what remains must be empty, so nobody but the owner can read or
    // write the backup.
    QCOMPARE(QFile::permissions(backup) & others, QFileDevice::Permissions());
    QVERIFY(ServerMaintenance::isProgramArchive(backup, &error));

    addRecipientOnServer("李四");
    // The backup holds one recipient and the database two. Restoring drops 李四, and the safety copy
    // taken on the way brings the count back to 2.
    const DatabaseMaintenance::RestoreResult result = DatabaseMaintenance::restore(backup);
    QVERIFY2(result.restored, qPrintable(result.error));
    QVERIFY(Database::isOpen());
    QCOMPARE(Database::CountRows("Qel_ZuziZozoClientList"), 1);
    // The safety copy holds the data as they were before the restore.
    QVERIFY(ServerMaintenance::isProgramArchive(result.safetyCopy, &error));
    QVERIFY(DatabaseMaintenance::restore(result.safetyCopy).restored);
    QCOMPARE(Database::CountRows("Qel_ZuziZozoClientList"), 2);
    // New rows go on numbering after the restored ones.
    addRecipientOnServer("王五");
    // Rows 1 and 2 came back with the restore, so the new one must get 3. This fails if the rows
    // are restored without the state of their numbering.
    QCOMPARE(queryValue("SELECT max(FID) FROM Qel_ZuziZozoClientList").toInt(), 3);
}

void TestSharedMaintenance::restoreRefusedWhileAnotherDeskIsConnected()
{
    addRecipientOnServer("张三");
    const QString backup = m_app->path() + "backup.mdb";
    QString error;
    QVERIFY(DatabaseMaintenance::backup(backup, &error));
    addRecipientOnServer("李四");
    {
        // Lives only in this block: its destructor disconnects the desk, and the same restore then
        // goes through below.
        OtherDesk desk(m_db->choice());
        QVERIFY(desk.open);
        const auto result = DatabaseMaintenance::restore(backup);
        QVERIFY(!result.restored);
        QVERIFY2(result.error.startsWith("共享数据库正在被其他桌面使用，数据没有恢复："),
                 qPrintable(result.error));
        QVERIFY2(result.error.contains("envelope-printer desk2"), qPrintable(result.error));
        QVERIFY(result.safetyCopy.isEmpty());
        // 李四 was added after the backup, so 2 rows show that the refused restore changed nothing;
        // the successful one leaves 1.
        QCOMPARE(Database::CountRows("Qel_ZuziZozoClientList"), 2);
    }
    QVERIFY(DatabaseMaintenance::restore(backup).restored);
    QCOMPARE(Database::CountRows("Qel_ZuziZozoClientList"), 1);
}

void TestSharedMaintenance::restoreRefusesWhatIsNoBackupOfTheProgram()
{
    addRecipientOnServer("张三");
    QFile text(m_app->path() + "letter.mdb");
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("not a backup");
    text.close();
    const auto result = DatabaseMaintenance::restore(text.fileName());
    QVERIFY(!result.restored);
    QVERIFY(result.error.startsWith(
        "所选文件不是本程序完好的数据备份，数据没有恢复，原有数据保持不变。"));
    // A refused restore must leave the connection usable, since the program goes on working with
    // the old data.
    QVERIFY(Database::isOpen());
    QCOMPARE(Database::CountRows("Qel_ZuziZozoClientList"), 1);

    // A desk's own database file is no server backup: the copy command is named.
    const QString file = m_app->path() + "desk.mdb";
    // A genuine database file, unlike the text file above, so that restore() gives its own
    // explanation and not the general refusal.
    QVERIFY(Database::createFile(file, nullptr));
    const auto fromFile = DatabaseMaintenance::restore(file);
    QVERIFY(!fromFile.restored);
    QCOMPARE(fromFile.error,
             QString("所选文件是单机数据库文件（或它的备份），不能恢复到共享数据库，数据没有恢复，"
                     "原有数据保持不变。\n要把其中的数据搬到共享数据库，请数据库管理员新建一个"
                     "空数据库并写入 settings.ini 的 [database]，然后执行：\n"
                     "envelope-maintenance --copy-to-server \"%1\"")
                 .arg(QDir::toNativeSeparators(file)));
    QVERIFY(fromFile.safetyCopy.isEmpty());
    QCOMPARE(Database::CountRows("Qel_ZuziZozoClientList"), 1);
}

void TestSharedMaintenance::compactionIsTheServersJob()
{
    RecordingMessageBoxes boxes;
    FrmBeiFen window;
    window.findChild<QPushButton*>("Command3")->click();
    // Exactly one box, and as information: the button explains who does the work and neither asks
    // nor reports an error.
    QCOMPARE(boxes.shown.size(), 1);
    QCOMPARE(boxes.last().text, ServerMaintenance::compactionIsTheServersJob());
    QCOMPARE(boxes.last().icon, MsgIcon::Information);
}

void TestSharedMaintenance::copyAnOfficeOverAndBack()
{
    // The desk's own file, with an office's address book and history.
    const DatabaseChoice server = m_db->choice();
    Database::close();
    // The database from init() already has the program's tables and would be refused as a target,
    // so the copy gets one without them.
    ScratchServerDatabase empty;
    QVERIFY(empty.created());
    TestAppFolder desk;
    QVERIFY(desk.openDatabase());
    fillFile(100000, 200000);
    QVERIFY(execSql("INSERT INTO Qel_MorvastelAll (FClientName) VALUES ('排队一'), ('排队二')"));
    // Leaves a single row whose rowid is 2. A copy that numbered rows afresh would turn it into 1,
    // which is checked after each direction.
    QVERIFY(execSql("DELETE FROM Qel_MorvastelAll WHERE FClientName = '排队一'"));
    Database::close();

    QList<DatabaseCopy::TableCount> counts;
    QString error;
    QElapsedTimer timer;
    timer.start();
    // Takes both ends as DatabaseChoice values and not as the open connection, which is why the
    // desk's file was closed first.
    QVERIFY2(DatabaseCopy::copy(DatabaseChoice::sqliteFile(desk.databaseFile()), empty.choice(),
                                &counts, &error),
             qPrintable(error));
    qInfo() << "SQLite -> PostgreSQL:" << timer.elapsed() << "ms";
    // The counts come in a fixed table order, so the indexes matter: 2 is the address book and 4
    // has the 200000 history rows.
    QCOMPARE(counts.size(), 9);
    QCOMPARE(counts[2].table, QString("Qel_ZuziZozoClientList"));
    QCOMPARE(counts[2].rows, qint64(100000));
    QCOMPARE(counts[4].rows, qint64(200000));

    QVERIFY(Database::open(empty.choice(), &error));
    QCOMPARE(Database::CountRows("Qel_ZuziZozoSave"), 200000);
    QCOMPARE(
        queryValue("SELECT FClientAdd FROM Qel_ZuziZozoClientList WHERE FID = 4711").toString(),
        QString("地址4711"));
    QCOMPARE(
        queryValue("SELECT count(*) FROM Qel_ZuziZozoSave WHERE FQianShou = '信件已寄出'").toInt(),
        66666);
    QCOMPARE(queryValue("SELECT rowid FROM Qel_MorvastelAll").toInt(), 2);
    addRecipientOnServer("新人");
    // The 100000 copied rows keep their numbers, and the server must go on after them: 新人 gets
    // 100001.
    QCOMPARE(queryValue("SELECT max(FID) FROM Qel_ZuziZozoClientList").toInt(), 100001);
    Database::close();

    // A desk that leaves takes everything back into a new file.
    const QString leaving = m_app->path() + "leaving/QelPostData.mdb";
    timer.restart();
    QVERIFY2(
        DatabaseCopy::copy(empty.choice(), DatabaseChoice::sqliteFile(leaving), &counts, &error),
        qPrintable(error));
    qInfo() << "PostgreSQL -> SQLite:" << timer.elapsed() << "ms";
    // The list is reused from the first copy. If copy() appended to it, index 2 would still show
    // the 100000 of that run.
    QCOMPARE(counts[2].rows, qint64(100001));
    QVERIFY(Database::open(leaving, &error));
    QCOMPARE(Database::CountRows("Qel_ZuziZozoSave"), 200000);
    QCOMPARE(
        queryValue("SELECT FClientName FROM Qel_ZuziZozoClientList WHERE FID = 100001").toString(),
        QString("新人"));
    QCOMPARE(queryValue("SELECT rowid FROM Qel_MorvastelAll").toInt(), 2);
    Database::close();
    Q_UNUSED(server);
}

void TestSharedMaintenance::copyOnlyIntoAnEmptyTarget()
{
    // The server database of this test already has the program's tables.
    addRecipientOnServer("张三");
    Database::close();
    TestAppFolder desk;
    QVERIFY(desk.openDatabase());
    Database::close();
    QList<DatabaseCopy::TableCount> counts;
    QString error;
    QVERIFY(!DatabaseCopy::copy(DatabaseChoice::sqliteFile(desk.databaseFile()), m_db->choice(),
                                &counts, &error));
    QVERIFY2(error.startsWith("目标数据库中已经有本程序的表"), qPrintable(error));
    QVERIFY(Database::open(m_db->choice(), &error));
    // The row from before the attempt is still there, so the refusal came without touching the
    // target.
    QCOMPARE(Database::CountRows("Qel_ZuziZozoClientList"), 1);
    Database::close();
    // Nor over an existing file.
    QVERIFY(!DatabaseCopy::copy(m_db->choice(), DatabaseChoice::sqliteFile(desk.databaseFile()),
                                &counts, &error));
    QVERIFY2(error.contains("已经存在"), qPrintable(error));
}

namespace {
struct Run
{
    // Stays -1 when the program does not start, crashes or runs past the time limit, so no
    // comparison with an expected exit code of 0, 1 or 2 can succeed by accident.
    int exitCode = -1;
    QString out, err;
};

// The maintenance program itself, put into a desk's program folder (its data
// beside it) and started with the arguments.
Run maintenanceProgram(const TestAppFolder& desk, const QStringList& arguments)
{
    const QString program = desk.path() + "envelope-maintenance";
    // Copied on the first call for a desk; later calls in the same test start the copy that is
    // already there.
    if (!QFile::exists(program))
        QFile::copy(MAINTENANCE_PROGRAM, program);
    QProcess p;
    p.start(program, arguments);
    Run run;
    // Two minutes at most, so that a hanging program fails the test instead of blocking the whole
    // run.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = p.exitCode();
    run.out = QString::fromUtf8(p.readAllStandardOutput());
    // What the program says, without Qt's own notes about the test machine.
    for (const QString& line : QString::fromUtf8(p.readAllStandardError()).split('\n'))
        if (!line.startsWith("QStandardPaths:"))
            run.err += line + '\n';
    return run;
}

void nameServerDatabase(const DatabaseChoice& c)
{
    // The settings are read by another process, so they must be on disk before it starts;
    // QSettings writes them out when ini is destroyed at the end of this function.
    QSettings ini(AppPaths::settingsFile(), QSettings::IniFormat);
    ini.setValue("database/driver", "postgresql");
    ini.setValue("database/host", c.host);
    ini.setValue("database/port", c.port);
    ini.setValue("database/name", c.name);
    ini.setValue("database/user", c.user);
}
} // namespace

// Traces the exit codes as well as the copies: 0 when the copy is done, 1 when it is refused, 2
// when the command lacks something it needs, here the server's name in the settings.
void TestSharedMaintenance::copyCommandLine()
{
    Database::close();
    TestAppFolder desk;
    QVERIFY(desk.openDatabase());
    fillFile(1000, 2000);
    Database::close();

    // Without a server named there is nothing to copy to.
    Run run = maintenanceProgram(desk, {"--copy-to-server"});
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(
        run.err.trimmed(),
        QString("设置文件“%1”中没有 [database] driver=postgresql，不知道要复制到哪个共享数据库。")
            .arg(QDir::toNativeSeparators(AppPaths::settingsFile())));

    ScratchServerDatabase empty;
    QVERIFY(empty.created());
    // Comes only after the first run, which needs settings that name no server.
    nameServerDatabase(empty.choice());
    run = maintenanceProgram(desk, {"--copy-to-server"});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY2(
        run.out.startsWith(QString("已从数据库文件“%1”复制到共享数据库 %2")
                               .arg(QDir::toNativeSeparators(desk.databaseFile()), empty.name())),
        qPrintable(run.out));
    QVERIFY2(run.out.contains("  Qel_ZuziZozoClientList：1000 行\n"), qPrintable(run.out));
    QVERIFY2(run.out.contains("  Qel_ZuziZozoSave：2000 行\n"), qPrintable(run.out));
    QString error;
    QVERIFY(Database::open(empty.choice(), &error));
    QCOMPARE(Database::CountRows("Qel_ZuziZozoClientList"), 1000);
    QCOMPARE(Database::CountRows("Qel_ZuziZozoSave"), 2000);
    addRecipientOnServer("新人");
    Database::close();

    // Once more: the server database is no longer empty, and stays as it is.
    run = maintenanceProgram(desk, {"--copy-to-server"});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.startsWith("复制没有完成：目标数据库中已经有本程序的表"), qPrintable(run.err));

    // A desk that leaves: into a file it names, never over its own.
    run = maintenanceProgram(desk, {"--copy-from-server"});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains("已经存在"), qPrintable(run.err));
    const QString leaving = desk.path() + "leaving.mdb";
    run = maintenanceProgram(desk, {"--copy-from-server", leaving});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY2(run.out.contains(QDir::toNativeSeparators(leaving)), qPrintable(run.out));
    // The 1000 rows copied over plus 新人, added on the server in between.
    QVERIFY2(run.out.contains("  Qel_ZuziZozoClientList：1001 行\n"), qPrintable(run.out));
    QVERIFY(Database::open(leaving, &error));
    QCOMPARE(Database::CountRows("Qel_ZuziZozoClientList"), 1001);
    QCOMPARE(Database::CountRows("Qel_ZuziZozoSave"), 2000);
    Database::close();
}

void TestSharedMaintenance::serverArchivesAreNamedDump()
{
    // Relies on the server database that init() left open. The date becomes two-digit year, month
    // and day: 2026-12-15 gives 26-12-15.
    QVERIFY(DatabaseMaintenance::defaultBackupName(QDate(2026, 12, 15)).endsWith("/26-12-15.dump"));
    // Surrounding spaces go and a missing ending is added; .mdb is replaced, while an ending that
    // already matches in other letter case is left alone.
    QCOMPARE(DatabaseMaintenance::normaliseBackupName(" nightly "), QString("nightly.dump"));
    QCOMPARE(DatabaseMaintenance::normaliseBackupName("a.mdb"), QString("a.dump"));
    QCOMPARE(DatabaseMaintenance::normaliseBackupName("b.DUMP"), QString("b.DUMP"));
    QCOMPARE(DatabaseMaintenance::backupFilter(),
             QString("共享数据库备份文件 (*.dump);;所有文件 (*)"));
}

void TestSharedMaintenance::nightlyBackupAndRestoreCommands()
{
    addRecipientOnServer("张三");
    Database::close(); // this desk goes home; the nightly job runs alone
    // Given without an ending on purpose: the program adds .dump and must report the name it
    // really wrote.
    const QString archive = m_app->path() + "nightly";
    Run run = maintenanceProgram(*m_app, {"--backup", archive});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QCOMPARE(run.out, QString("数据备份完成：%1.dump\n").arg(archive));
    QString error;
    QVERIFY2(ServerMaintenance::isProgramArchive(archive + ".dump", &error), qPrintable(error));

    QVERIFY(Database::open(m_db->choice(), &error));
    addRecipientOnServer("李四");
    {
        // A desk still at work: the restore is refused and says which.
        OtherDesk desk(m_db->choice());
        QVERIFY(desk.open);
        // The test's own connection goes too, which leaves the other desk as the one reason for
        // the refusal.
        Database::close();
        run = maintenanceProgram(*m_app, {"--restore", archive + ".dump"});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.startsWith("共享数据库正在被其他桌面使用，数据没有恢复："),
                 qPrintable(run.err));
    }
    run = maintenanceProgram(*m_app, {"--restore", archive + ".dump"});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY2(run.out.startsWith("数据恢复成功!\n原有数据保存在“"), qPrintable(run.out));
    QVERIFY(Database::open(m_db->choice(), &error));
    // 李四 was added after the nightly backup, so only 张三 remains.
    QCOMPARE(Database::CountRows("Qel_ZuziZozoClientList"), 1);
    Database::close();

    // A backup command without a file name is an incomplete command, exit code 2, and does not
    // fall back on a default name.
    run = maintenanceProgram(*m_app, {"--backup"});
    QCOMPARE(run.exitCode, 2);
}

QTEST_MAIN(TestSharedMaintenance)
#include "test_shared_maintenance.moc"
