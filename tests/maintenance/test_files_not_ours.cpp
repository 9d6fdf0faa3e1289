// The program changes only what is its own: permissions only of folders and
// files it created, never through a symbolic link; what killed runs left is
// removed at the next start; a lock is judged by whether it is held; and a
// read-only folder or a full disk is named in plain Chinese.
#include "1-platform/AppPaths.h"
#include "2-db/Database.h"
#include "2-db/DatabaseLocks.h"
#include "2-db/Sql.h"
#include "6-maintenance/ui/MaintenanceMessages.h"
#include "7-app/ui/Startup.h"
#include "support/TestAppFolder.h"
#include "support/TestServices.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Creates missing parent folders first, so a test can name a path in a folder that is not there
// yet. Old content is replaced. A QVERIFY that fails here marks the test as failed but returns
// only from this helper.
void writeFile(const QString& path, const QByteArray& content = "x")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

// Uses lstat, so a symbolic link reports its own mode and not that of its target. The mask drops
// the file type bits: 0100600 becomes 0600.
mode_t modeOf(const QString& path)
{
    // Zeroed because the result of lstat is not checked: a missing path then yields mode 0, which
    // matches none of the expected modes.
    struct stat st
    {
    };
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

// A small file system of its own (root only), unmounted when the guard ends.
bool mountTmpfs(const QString& at, const QString& options)
{
    // Waits for the command to end. A command that cannot be started gives a negative result, so
    // it counts as a failure like a non-zero exit code.
    return QProcess::execute(QStringLiteral("mount"),
                             {"-t", "tmpfs", "-o", options, "tmpfs", at}) == 0;
}
} // namespace

class TestFilesNotOurs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void onlyFoldersTheProgramCreatesBecomePrivate();
    void symlinkInPlaceOfTheDatabaseIsRefused();
    void symlinkInPlaceOfALockIsNeverFollowed();
    void lockWithALiveProgramsPidButNoFlockIsCleared();
    void leftoversOfKilledRunsGoAtTheNextStart_data();
    void leftoversOfKilledRunsGoAtTheNextStart();
    void readOnlyAndFullDiskInPlainChinese();
};

void TestFilesNotOurs::onlyFoldersTheProgramCreatesBecomePrivate()
{
    QTemporaryDir dir;
    const QString shared = dir.filePath("shared");
    QVERIFY(QDir().mkpath(shared));
    // Sets 0755 explicitly, so the umask of the test run does not decide the starting mode.
    QVERIFY(QFile::setPermissions(shared, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                              QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                              QFileDevice::ExeOther));
    QString error;
    QVERIFY2(Database::open(shared + "/copy.mdb", &error), qPrintable(error));
    Database::close();
    QCOMPARE(modeOf(shared), mode_t(0755)); // the operator's folder keeps its mode
    QCOMPARE(modeOf(shared + "/copy.mdb"), mode_t(0600));

    // Neither "new" nor "new/QelData" exists, so open() has to create both. The mode is checked on
    // the inner one, which holds the database.
    const QString created = dir.filePath("new/QelData");
    QVERIFY2(Database::open(created + "/QelPostData.mdb", &error), qPrintable(error));
    Database::close();
    QCOMPARE(modeOf(created), mode_t(0700));
}

void TestFilesNotOurs::symlinkInPlaceOfTheDatabaseIsRefused()
{
    QTemporaryDir dir;
    const QString target = dir.filePath("elsewhere.txt");
    writeFile(target, "not a database");
    // Mode 0644 is wider than the 0600 a database file gets, so a permission change made through
    // the link would show up below.
    QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ReadGroup | QFileDevice::ReadOther));
    const QString database = dir.filePath("QelData/QelPostData.mdb");
    QVERIFY(QDir().mkpath(dir.filePath("QelData")));
    QVERIFY(QFile::link(target, database));
    QString error;
    QVERIFY(!Database::open(database, &error));
    QCOMPARE(error,
             QStringLiteral("“%1”是一个符号链接，不是本程序的数据库文件，为安全起见不予打开。")
                 .arg(database));
    QCOMPARE(modeOf(target), mode_t(0644));
    // "not a database" is 14 bytes long; any other size means something was written or truncated
    // through the link.
    QCOMPARE(QFile(target).size(), qint64(14));
}

void TestFilesNotOurs::symlinkInPlaceOfALockIsNeverFollowed()
{
    TestAppFolder app;
    QVERIFY(QDir().mkpath(app.path() + "QelData"));
    AppPaths::setAppFolder(app.path());
    const QString target = app.path() + "target.txt";
    writeFile(target, "keep me");
    const QString lock = app.path() + "QelData/maintenance.lock";
    QVERIFY(QFile::link(target, lock));

    RecordingMessageBoxes boxes;
    // The same link is met twice: answered with No it must stay in place, answered with Yes it
    // must give way to the lock.
    boxes.answers = {MsgAnswer::No};
    DatabaseLocks::MaintenanceRunning maintenance;
    QVERIFY(!maintenance.acquire(MaintenanceMessages::askToClear(nullptr)));
    QCOMPARE(boxes.shown.size(), 1);
    QVERIFY2(boxes.shown[0].text.contains("符号链接"), qPrintable(boxes.shown[0].text));
    // isSymLink() looks at the link itself, whereas QFile::exists() would follow it and report on
    // the target.
    QVERIFY(QFileInfo(lock).isSymLink());

    boxes.answers = {MsgAnswer::Yes};
    QVERIFY(maintenance.acquire(MaintenanceMessages::askToClear(nullptr)));
    maintenance.release();
    QVERIFY(!QFileInfo(lock).isSymLink());
    QFile kept(target);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    // Clearing has to remove the link alone. Opening the lock path for writing while the link
    // stood there would have overwritten this text.
    QCOMPARE(kept.readAll(), QByteArray("keep me"));
}

void TestFilesNotOurs::lockWithALiveProgramsPidButNoFlockIsCleared()
{
    // A program killed long ago; its pid now belongs to another running
    // program (this test). Without the flock the lock is nobody's.
    TestAppFolder app;
    AppPaths::setAppFolder(app.path());
    const QString lock = app.path() + "QelData/inuse-1.lock";
    // Imitates what QLockFile writes: pid, program name, host name, machine id and boot id. All of
    // them fit this machine and a live process, so the content alone would make the lock look
    // held.
    writeFile(lock, QByteArray::number(qint64(::getpid())) + "\nenvelope-printer\n" +
                        QSysInfo::machineHostName().toUtf8() + "\n" + QSysInfo::machineUniqueId() +
                        "\n" + QSysInfo::bootUniqueId() + "\n");
    // No answers are scripted, because the lock must be cleared without a question.
    RecordingMessageBoxes boxes;
    DatabaseLocks::MaintenanceRunning maintenance;
    QVERIFY(maintenance.acquire(MaintenanceMessages::askToClear(nullptr)));
    maintenance.release();
    QVERIFY(boxes.shown.isEmpty());
    QVERIFY(!QFile::exists(lock));
}

void TestFilesNotOurs::leftoversOfKilledRunsGoAtTheNextStart_data()
{
    // Both programs have to clear the same leftovers, so one test body runs once for each way of
    // starting.
    QTest::addColumn<bool>("mainProgram");
    QTest::newRow("maintenance program") << false;
    QTest::newRow("main program") << true;
}

void TestFilesNotOurs::leftoversOfKilledRunsGoAtTheNextStart()
{
    QFETCH(bool, mainProgram);
    TestAppFolder app;
    QVERIFY(app.openDatabase());
    Database::close();
    const QString data = app.path() + "QelData/";
    const QString backups = AppPaths::backupFolder();
    const QStringList leftovers{
        data + "QelPostData.mdb.new",       data + "QelPostData.mdb.new-journal",
        data + "QelPostData.mdb.restoring", backups + "周一.mdb.part",
        backups + "周一.mdb.part-journal",  backups + "server.dump.part"};
    // Ending in "-journal" is not enough to be removed: the journal of a safety copy stays, while
    // the journal of a ".part" file goes.
    const QStringList kept{backups + "周一.mdb", backups + "恢复前数据-20261215-101010.mdb",
                           backups + "恢复前数据-20261215-101010.mdb-journal", data + "notes.txt"};
    // All files get the same one-byte content, so only name and folder tell leftovers from files
    // to keep.
    for (const QString& f : leftovers + kept)
        writeFile(f);

    RecordingMessageBoxes boxes;
    if (mainProgram) {
        // run() leaves the database open, hence the close() before the folder is examined.
        Startup(app.path()).run();
        Database::close();
    } else {
        AppPaths::setAppFolder(app.path());
        DatabaseLocks::MaintenanceRunning maintenance;
        // Taking the lock is all the maintenance side does here, so the clearing has to happen
        // inside acquire().
        QVERIFY(maintenance.acquire());
    }
    for (const QString& f : leftovers)
        QVERIFY2(!QFile::exists(f), qPrintable(f));
    for (const QString& f : kept)
        QVERIFY2(QFile::exists(f), qPrintable(f));
}

void TestFilesNotOurs::readOnlyAndFullDiskInPlainChinese()
{
    if (::geteuid() != 0)
        QSKIP("a read-only and a full file system are mounted as root");
    TestAppFolder app;
    const QString data = app.path() + "QelData";
    QVERIFY(QDir().mkpath(data));
    AppPaths::setAppFolder(app.path());

    // The maintenance program on a read-only data folder.
    QVERIFY(mountTmpfs(data, "ro,size=64k"));
    {
        // Also unmounts when a check fails and returns early. It is declared first in the block,
        // so it runs last, and the mount point is free again before the second mount.
        const auto unmount = qScopeGuard([&] { QProcess::execute("umount", {data}); });
        RecordingMessageBoxes boxes;
        DatabaseLocks::MaintenanceRunning maintenance;
        QVERIFY(!MaintenanceMessages::acquire(maintenance, nullptr));
        QCOMPARE(boxes.last().text,
                 QStringLiteral("文件夹“%1”所在的磁盘是只读的，不能写入。").arg(data + "/"));
    }

    // The main program's writes: into a read-only database, onto a full disk.
    QVERIFY(mountTmpfs(data, "size=1m"));
    // Declared before the query and the connections, so it runs after they are gone; a file still
    // open would keep the file system busy and umount would fail.
    const auto unmount = qScopeGuard([&] { QProcess::execute("umount", {data}); });
    QString error;
    QVERIFY2(Database::open(data + "/QelPostData.mdb", &error), qPrintable(error));
    QSqlQuery q(Database::SharedConnection());
    // A million of these characters take about 3 MB in UTF-8, far more than the 1 MB file system
    // holds, while the new database itself still fits.
    QVERIFY(!Sql::exec(q,
                       "INSERT INTO Qel_ZuziZozoClientList (FClientName, FClientAdd) VALUES (?, ?)",
                       {QString(1000000, QChar(u'张')), QStringLiteral("厦门")}, &error));
    QCOMPARE(error, QStringLiteral("磁盘已满，数据没有保存。请清理磁盘后再试。"));
    Database::close();

    {
        // The inner block ends the life of db and ro before removeDatabase(), which must not be
        // called while a connection object or query still uses that name.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "readonly");
        db.setDatabaseName(data + "/QelPostData.mdb");
        // The test runs as root, whom permission bits do not stop, so the write is made to fail by
        // opening the connection itself read-only.
        db.setConnectOptions("QSQLITE_OPEN_READONLY");
        QVERIFY(db.open());
        QSqlQuery ro(db);
        QVERIFY(!Sql::exec(ro, "DELETE FROM Qel_ZuziZozoClientList", {}, &error));
        QCOMPARE(error, QStringLiteral("数据文件夹是只读的，数据没有保存。请检查数据文件夹及其中"
                                       "文件的写入权限。"));
    }
    QSqlDatabase::removeDatabase("readonly");
}

QTEST_MAIN(TestFilesNotOurs)
#include "test_files_not_ours.moc"
