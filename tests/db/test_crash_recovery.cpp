// Kills a writing child process (tests/db/crash_writer.cpp) with SIGKILL at
// random points and then opens the database the way the program starts: it
// must open, pass integrity_check and hold every row the child committed.
// CRASH_ITERATIONS sets the rounds per operation (bench/crash_soak.sh runs
// many more).
#include "1-platform/AppPaths.h"
#include "2-db/Database.h"
#include "6-maintenance/DatabaseMaintenance.h"
#include "support/TestAppFolder.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QtTest>

// Qt Test runs slots in the order of declaration, so hotJournalsWereMet() has to stay last to see
// the counts of all operations. init() and cleanup() run around every data row, which gives each
// operation its own folder and database.
class TestCrashRecovery : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void killedWriteLosesNothing_data();
    void killedWriteLosesNothing();
    void hotJournalsWereMet();

private:
    std::unique_ptr<TestAppFolder> m_app;
    // Static, so the count outlives the data rows; it is raised once for each kill that left a
    // journal with content.
    static inline int s_hotJournals = 0;
};

namespace {
// A variable that is unset, not a number, zero or negative gives 4 rounds; CRASH_ITERATIONS=50
// gives 50.
int iterations()
{
    const int n = qEnvironmentVariableIntValue("CRASH_ITERATIONS");
    return n > 0 ? n : 4;
}

// A failing query gives an empty list, not an error, so callers compare against an expected value.
QStringList column(const QString& sql)
{
    QSqlQuery q(Database::SharedConnection());
    QStringList values;
    if (q.exec(sql))
        while (q.next())
            values << q.value(0).toString();
    return values;
}

// Runs the child until it is ready, lets it write for a random while and
// kills it. Returns the tags it reported committed.
QStringList runAndKill(const QString& folder, const QString& operation, int maxMs, QString* log)
{
    QProcess child;
    child.start(QStringLiteral(CRASH_WRITER), {folder, operation});
    if (!child.waitForStarted(5000))
        return {};
    QByteArray out;
    // Stops when the child is ready or when 5 seconds pass without output. Tags may arrive in the
    // same read, so everything is kept for the parsing below.
    while (!out.contains("ready\n") && child.waitForReadyRead(5000))
        out += child.readAllStandardOutput();
    // The lower bound is included and the upper is not: 60 gives a wait of 20 to 59 ms, 300 one of
    // 100 to 299 ms.
    QThread::msleep(QRandomGenerator::global()->bounded(maxMs / 3, maxMs));
    child.kill(); // SIGKILL
    // Waiting first means the child can write no more, so the read after it gets all that was left
    // in the pipe.
    child.waitForFinished(5000);
    out += child.readAllStandardOutput();
    *log = QString::fromUtf8(child.readAllStandardError());
    QStringList tags;
    for (const QByteArray& line : out.split('\n'))
        if (line.startsWith("C "))
            tags << QString::fromUtf8(line.mid(2));
    return tags;
}

// SQLite answers with the single row "ok" or with one row per problem, and joining them puts every
// problem into the failure message.
QString integrity()
{
    return column(QStringLiteral("PRAGMA integrity_check")).join(QLatin1Char('\n'));
}
} // namespace

// Opening the database here creates the tables before a child starts to write.
void TestCrashRecovery::init()
{
    m_app = std::make_unique<TestAppFolder>(false);
    QVERIFY(m_app->openDatabase());
}

// The connection is closed before the folder goes away with m_app, so no file in it is still in
// use.
void TestCrashRecovery::cleanup()
{
    Database::close();
    m_app.reset();
}

// The time limit grows with the length of the operation, so that kills can land inside it. Restore
// has no table because it commits no tags.
void TestCrashRecovery::killedWriteLosesNothing_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("table"); // where committed tags are found
    QTest::addColumn<int>("maxMs");
    QTest::newRow("save envelope") << "save"
                                   << "Qel_ZuziZozoSave" << 60;
    QTest::newRow("add recipient") << "add"
                                   << "Qel_ZuziZozoClientList" << 60;
    QTest::newRow("batch copy") << "batchcopy"
                                << "Qel_MorvastelAll" << 80;
    QTest::newRow("compaction") << "compact"
                                << "Qel_ZuziZozoClientList" << 300;
    QTest::newRow("backup") << "backup"
                            << "Qel_ZuziZozoClientList" << 120;
    QTest::newRow("restore") << "restore"
                             << "" << 120;
}

void TestCrashRecovery::killedWriteLosesNothing()
{
    QFETCH(QString, operation);
    QFETCH(QString, table);
    QFETCH(int, maxMs);
    const QString db = m_app->databaseFile();
    QSet<QString> restoreStates;
    // The database opened by init() is still open here, so these rows are in the file before the
    // first child starts.
    if (operation == QLatin1String("compact") || operation == QLatin1String("restore")) {
        // Enough pages that a compaction or a copy takes a while.
        QVERIFY(Database::SharedConnection().transaction());
        for (int i = 0; i < 1500; ++i)
            QVERIFY(execSql("INSERT INTO Qel_ZuziZozoClientList (FClientName, FClientAdd) "
                            "VALUES (?, ?)",
                            {QStringLiteral("r%1").arg(i), QString(200, QLatin1Char('a'))}));
        QVERIFY(Database::SharedConnection().commit());
    }
    if (operation == QLatin1String("restore")) {
        // Makes the two backups the child switches between. They differ in their row count, about
        // a third fewer in b.mdb, so the count alone tells which one a restore left in place.
        QVERIFY(Database::makePrivateFolder(AppPaths::backupFolder()));
        QString error;
        QVERIFY2(DatabaseMaintenance::backup(AppPaths::backupFolder() + "a.mdb", &error),
                 qPrintable(error));
        restoreStates << column("SELECT count(*) FROM Qel_ZuziZozoClientList").join("");
        QVERIFY(execSql("DELETE FROM Qel_ZuziZozoClientList WHERE FID % 3 = 0"));
        QVERIFY2(DatabaseMaintenance::backup(AppPaths::backupFolder() + "b.mdb", &error),
                 qPrintable(error));
        restoreStates << column("SELECT count(*) FROM Qel_ZuziZozoClientList").join("");
    }
    if (operation == QLatin1String("backup"))
        QVERIFY(Database::makePrivateFolder(AppPaths::backupFolder()));
    // The parent lets go of the file, so the child is its only user while it writes.
    Database::close();

    // Grows over all rounds, so a row from the first round is looked for again after every later
    // kill.
    QStringList committed;
    for (int round = 0; round < iterations(); ++round) {
        QString log;
        committed += runAndKill(m_app->path(), operation, maxMs, &log);
        // Must be checked before the database is opened, because opening it rolls the journal back
        // and clears it away. An empty journal holds nothing to roll back and is not counted.
        if (QFileInfo::exists(db + "-journal") && QFileInfo(db + "-journal").size() > 0)
            ++s_hotJournals;

        QString error;
        QVERIFY2(Database::open(db, &error),
                 qPrintable(QStringLiteral("round %1: %2 (child: %3)").arg(round).arg(error, log)));
        QCOMPARE(integrity(), QString("ok"));
        if (!table.isEmpty()) {
            const QStringList names =
                column(QStringLiteral("SELECT DISTINCT FClientName FROM %1").arg(table));
            const QSet<QString> present(names.begin(), names.end());
            // Checked in one direction: a tag in the table that was never reported is fine, as the
            // kill may fall between the commit and its message.
            for (const QString& tag : committed)
                QVERIFY2(present.contains(tag), qPrintable("lost after kill: " + tag));
        } else {
            // Either backup whole, never a mixture.
            const QString count = column("SELECT count(*) FROM Qel_ZuziZozoClientList").join("");
            QVERIFY2(restoreStates.contains(count),
                     qPrintable("restored rows: " + count + " (child: " + log + ")"));
        }
        // The backup file exists once a child has got that far. From then on it must be a whole
        // database after every kill, even one in the middle of replacing it.
        if (operation == QLatin1String("backup") &&
            QFileInfo::exists(AppPaths::backupFolder() + "crash.mdb")) {
            QString reason;
            QVERIFY2(
                Database::isSoundProgramDatabase(AppPaths::backupFolder() + "crash.mdb", &reason),
                qPrintable(reason));
        }
        Database::close();
    }
    qInfo() << operation << "rows committed before the kills:" << committed.size();
}

void TestCrashRecovery::hotJournalsWereMet()
{
    // The rounds above are only worth something if kills left journals to
    // roll back.
    qInfo() << "kills that left a journal:" << s_hotJournals;
    // Without this, kills that always fell between two writes would let the tests above pass
    // without any recovery having taken place.
    QVERIFY(s_hotJournals > 0);
}

// Runs on QCoreApplication, so many rounds can be run on a machine without a display.
QTEST_GUILESS_MAIN(TestCrashRecovery)
#include "test_crash_recovery.moc"
