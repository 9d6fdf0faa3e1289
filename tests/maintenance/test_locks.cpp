// The lock files between the main program and the maintenance program, as
// real processes leave them.
#include "1-platform/AppPaths.h"
#include "2-db/Database.h"
#include "2-db/DatabaseLocks.h"
#include "6-maintenance/ui/FrmBeiFen.h"
#include "6-maintenance/ui/MaintenanceMessages.h"
#include "7-app/ui/Startup.h"
#include "support/TestAppFolder.h"
#include "support/TestServices.h"

#include <QLockFile>
#include <QPushButton>
#include <QSysInfo>
#include <QtTest>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

class TestLocks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void doubtfulMaintenanceLockIsPutToTheOperator_data();
    void doubtfulMaintenanceLockIsPutToTheOperator();
    void doubtfulProgramLockIsPutToTheOperator_data();
    void doubtfulProgramLockIsPutToTheOperator();
    void lockOfAKilledProcessIsClearedSilently();
    void lockOfALiveProcessHolds();
    void programStartClearsOnlyTheLocksOfDeadPrograms();
};

namespace {
void writeLockFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

// The variants that cannot be confirmed alive on this machine.
void doubtfulVariants()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("garbled") << QByteArray("\x01\x02 not a lock \xff\n");
    // A live process id, written on a computer with another machine id (the
    // program folder was copied from there).
    QTest::newRow("other machine")
        << (QByteArray::number(getppid()) + "\nenvelope-printer\n" +
            QSysInfo::machineHostName().toUtf8() + "\nanother-machine-id\n");
}

// Forks a child that takes the lock at path and, when dieHolding, is killed
// holding it (kill -9); otherwise it keeps it until the returned pid is
// killed.
pid_t childWithLock(const QString& path, bool dieHolding)
{
    int ready[2];
    if (pipe(ready) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        QLockFile lock(path);
        lock.tryLock(0);
        if (write(ready[1], "x", 1) != 1)
            _exit(1);
        if (dieHolding)
            raise(SIGKILL);
        pause();
        _exit(0);
    }
    char c;
    if (read(ready[0], &c, 1) != 1)
        return -1;
    close(ready[0]);
    close(ready[1]);
    if (dieHolding)
        waitpid(pid, nullptr, 0);
    return pid;
}
} // namespace

void TestLocks::doubtfulMaintenanceLockIsPutToTheOperator_data()
{
    doubtfulVariants();
}

void TestLocks::doubtfulMaintenanceLockIsPutToTheOperator()
{
    QFETCH(QByteArray, content);
    TestAppFolder app;
    const QString lock = app.path() + "QelData/maintenance.lock";
    writeLockFile(lock, content);
    QVERIFY(DatabaseLocks::maintenanceRunning()); // nobody asked: it holds

    // No: the program does not start and the lock stays.
    RecordingMessageBoxes boxes;
    boxes.answers = {MsgAnswer::No, MsgAnswer::Yes};
    QCOMPARE(Startup(app.path()).run(), Startup::Outcome::Ended);
    QCOMPARE(boxes.shown.size(), 2);
    QCOMPARE(boxes.shown[0].icon, MsgIcon::Question);
    QVERIFY(boxes.shown[0].text.contains(DatabaseLocks::kMaintenanceLockOwner));
    QVERIFY(boxes.shown[0].text.contains(QDir::toNativeSeparators(lock)));
    QVERIFY(
        boxes.shown[0].text.contains(content.contains("machine") ? "进程" : "锁文件内容无法识别"));
    QCOMPARE(boxes.shown[1].text, Startup::kMaintenanceRunningMessage);
    QVERIFY(QFile::exists(lock));

    // Yes: cleared, and the start goes on to open the database.
    boxes.clear();
    QCOMPARE(Startup(app.path()).run(), Startup::Outcome::Ended);
    QCOMPARE(boxes.shown.size(), 1);
    QCOMPARE(boxes.shown[0].icon, MsgIcon::Question);
    QVERIFY(!QFile::exists(lock));
    QVERIFY(Database::isOpen());
    Database::close();
}

void TestLocks::doubtfulProgramLockIsPutToTheOperator_data()
{
    doubtfulVariants();
}

void TestLocks::doubtfulProgramLockIsPutToTheOperator()
{
    QFETCH(QByteArray, content);
    TestAppFolder app;
    QVERIFY(app.openDatabase());
    const QString lock = app.path() + "QelData/inuse-999999.lock";
    writeLockFile(lock, content);
    FrmBeiFen window;
    RecordingMessageBoxes boxes;
    boxes.answers = {MsgAnswer::No};
    window.findChild<QPushButton*>("Command3")->click();
    QCOMPARE(boxes.texts().size(), 2);
    QCOMPARE(boxes.shown[0].icon, MsgIcon::Question);
    QVERIFY(boxes.shown[0].text.contains(DatabaseLocks::kProgramLockOwner));
    QCOMPARE(boxes.shown[1].text, MaintenanceMessages::programRunning());
    QVERIFY(QFile::exists(lock));

    boxes.clear();
    boxes.answers = {MsgAnswer::Yes};
    window.findChild<QPushButton*>("Command3")->click();
    QCOMPARE(boxes.texts().size(), 2);
    QCOMPARE(boxes.shown[1].text, QString("数据压缩完毕！"));
    QVERIFY(!QFile::exists(lock));
}

void TestLocks::lockOfAKilledProcessIsClearedSilently()
{
    TestAppFolder app;
    QVERIFY(QDir().mkpath(app.path() + "QelData"));
    AppPaths::setAppFolder(app.path());
    const QString programLock = app.path() + "QelData/inuse-1.lock";
    const QString maintenanceLock = app.path() + "QelData/maintenance.lock";
    QVERIFY(childWithLock(programLock, true) > 0);
    QVERIFY(childWithLock(maintenanceLock, true) > 0);
    QVERIFY(QFile::exists(programLock) && QFile::exists(maintenanceLock));

    RecordingMessageBoxes boxes;
    DatabaseLocks::MaintenanceRunning maintenance;
    QVERIFY(maintenance.acquire(MaintenanceMessages::askToClear(nullptr)));
    maintenance.release();
    QVERIFY(boxes.shown.isEmpty());
    QVERIFY(!QFile::exists(programLock));
}

void TestLocks::lockOfALiveProcessHolds()
{
    TestAppFolder app;
    QVERIFY(QDir().mkpath(app.path() + "QelData"));
    AppPaths::setAppFolder(app.path());
    const QString programLock = app.path() + "QelData/inuse-1.lock";
    const pid_t holder = childWithLock(programLock, false);
    QVERIFY(holder > 0);
    RecordingMessageBoxes boxes;
    DatabaseLocks::MaintenanceRunning maintenance;
    QVERIFY(!maintenance.acquire(MaintenanceMessages::askToClear(nullptr)));
    QVERIFY(boxes.shown.isEmpty()); // alive here: nothing to ask
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    QVERIFY(maintenance.acquire(MaintenanceMessages::askToClear(nullptr)));
    QVERIFY(boxes.shown.isEmpty());
}

// A program killed on this machine leaves its mark; the next program start
// removes it, and leaves a running program's and a doubtful one alone (without
// a question: they do not stop a start).
void TestLocks::programStartClearsOnlyTheLocksOfDeadPrograms()
{
    TestAppFolder app;
    QVERIFY(QDir().mkpath(app.path() + "QelData"));
    const QString killed = app.path() + "QelData/inuse-1.lock";
    const QString running = app.path() + "QelData/inuse-2.lock";
    const QString doubtful = app.path() + "QelData/inuse-999999.lock";
    QVERIFY(childWithLock(killed, true) > 0);
    const pid_t holder = childWithLock(running, false);
    QVERIFY(holder > 0);
    writeLockFile(doubtful, QByteArray());

    RecordingMessageBoxes boxes;
    Startup startup(app.path());
    QCOMPARE(startup.run(), Startup::Outcome::Ended);
    QVERIFY2(boxes.shown.isEmpty(), qPrintable(boxes.texts().join('|')));
    QVERIFY(!QFile::exists(killed));
    QVERIFY(QFile::exists(running));
    QVERIFY(QFile::exists(doubtful));
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    startup.releaseProgramLock();
    Database::close();
    // This run's own mark is gone with its release; the killed holder's on the next start.
    QCOMPARE(QDir(app.path() + "QelData").entryList({"inuse-*.lock"}, QDir::Files),
             QStringList({"inuse-2.lock", "inuse-999999.lock"}));
    QCOMPARE(Startup(app.path()).run(), Startup::Outcome::Ended);
    Database::close();
    QVERIFY(!QFile::exists(running));
}

QTEST_MAIN(TestLocks)
#include "test_locks.moc"
