#include "1-platform/AppPaths.h"
#include "1-platform/Clock.h"
#include "2-db/Database.h"
#include "2-db/DatabaseLocks.h"
#include "6-maintenance/DatabaseMaintenance.h"
#include "6-maintenance/app/MaintenanceNavigator.h"
#include "6-maintenance/ui/FrmBackUp.h"
#include "6-maintenance/ui/FrmBeiFen.h"
#include "6-maintenance/ui/FrmFindBackFile.h"
#include "6-maintenance/ui/MaintenanceMessages.h"
#include "7-app/ui/Startup.h"
#include "support/HotJournal.h"
#include "support/ModalDialogs.h"
#include "support/TestAppFolder.h"
#include "support/TestServices.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

class TestMaintenance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after each test function and each data row, failed ones included, so a
    // clock fixed by one test does not reach the next.
    void cleanup() { Clock::useSystem(); }
    void defaultBackupName();
    void backupNames_data();
    void backupNames();
    void backupIsACheckedPrivateCopyAndOverwrites();
    void backupOfATornFileIsConsistent();
    void failedBackupLeavesNothingBehind();
    void restoreShowsRestoredDataAtOnce();
    void refusedRestoreChangesNothing_data();
    void refusedRestoreChangesNothing();
    void safetyCopyUndoesARestore();
    void restoreOverAHotJournal();
    void restoredFilesArePrivate();
    void compactionShrinksTheFile();
    void programAndMaintenanceKeepApart();
    void backupWindowFirstUse();
    void backupWindowMessages();
    void restoreWindow();
    void compactionCommand();
    void windowsAskTheNavigator();
};

namespace {
int recipients()
{
    // Counts through the shared connection, so after a restore it shows what the program itself
    // would see.
    return Database::CountRows("Qel_ZuziZozoClientList");
}

void addRecipient(const QString& name)
{
    QVERIFY(execSql("INSERT INTO Qel_ZuziZozoClientList (FClientName) VALUES (?)", {name}));
}

// Reads one value from another database file without touching the shared
// connection.
QString valueIn(const QString& path, const QString& sql)
{
    // Stays empty when the file cannot be opened, the query fails or there is no row. A comparison
    // with "0" therefore tells an empty table from a failed read.
    QString value;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "peek");
        db.setDatabaseName(path);
        // Without this option SQLite would create a missing file, and a check for a backup could
        // itself leave a file behind.
        db.setConnectOptions("QSQLITE_OPEN_READONLY");
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(sql) && q.next())
                value = q.value(0).toString();
        }
        db.close();
    }
    // Called after the inner block, when db and the query no longer exist; Qt warns about a
    // connection that is still in use. It also frees the name for the next call.
    QSqlDatabase::removeDatabase("peek");
    return value;
}

QString recipientsIn(const QString& path)
{
    // The count comes back as text, so callers compare with strings such as "300".
    return valueIn(path, "SELECT count(*) FROM Qel_ZuziZozoClientList");
}

// True for modes such as 0600 on a file and 0700 on a folder, false for 0604. A path that does not
// exist has no owner rights and is false too.
bool isPrivate(const QString& path, bool folder = false)
{
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    const auto p = QFileInfo(path).permissions();
    // A folder also needs the execute bit for its owner, since without it nothing inside can be
    // reached. For a file that bit is not looked at.
    return (p & others) == 0 && (p & QFileDevice::ReadOwner) && (p & QFileDevice::WriteOwner) &&
           (!folder || (p & QFileDevice::ExeOwner));
}

void addRecipients(int n, const QString& prefix)
{
    // One transaction for the whole batch, so SQLite commits once and not after each of several
    // hundred inserts.
    QVERIFY(Database::SharedConnection().transaction());
    // Names run from prefix0 upwards. Each address is 150 characters of three bytes in UTF-8, so
    // 300 rows take about 135,000 bytes and spread over more than thirty pages of 4096 bytes.
    for (int i = 0; i < n; ++i)
        QVERIFY(
            execSql("INSERT INTO Qel_ZuziZozoClientList (FClientName, FClientAdd) VALUES (?, ?)",
                    {QVariant(prefix + QString::number(i)), QVariant(QString(150, QChar(u'址')))}));
    QVERIFY(Database::SharedConnection().commit());
}

QByteArray bytes(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    // A file that could not be opened reads as an empty array.
    return f.readAll();
}
} // namespace

void TestMaintenance::defaultBackupName()
{
    // The folder need not exist, since only the text of the path is formed. It is given without a
    // closing slash, so the slash before Backup has to be supplied. The year is cut to two digits.
    AppPaths::setAppFolder("/opt/env");
    QCOMPARE(DatabaseMaintenance::defaultBackupName(QDate(2021, 5, 3)),
             QString("/opt/env/Backup/21-05-03.mdb"));
}

void TestMaintenance::backupNames_data()
{
    // The ending is added unless the name already has it in either case; another extension is kept
    // and not replaced, so x.db becomes x.db.mdb. A blank name must become empty and not a bare
    // ".mdb".
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name");
    QTest::newRow("no extension") << "/tmp/b/monday"
                                  << "/tmp/b/monday.mdb";
    QTest::newRow("mdb in capitals kept") << "/tmp/b/X.MDB"
                                          << "/tmp/b/X.MDB";
    QTest::newRow("other extension") << "/tmp/b/x.db"
                                     << "/tmp/b/x.db.mdb";
    QTest::newRow("blanks trimmed") << "  /tmp/b/y.mdb  "
                                    << "/tmp/b/y.mdb";
    QTest::newRow("blank") << "   "
                           << "";
}

void TestMaintenance::backupNames()
{
    QFETCH(QString, typed);
    QFETCH(QString, name);
    QCOMPARE(DatabaseMaintenance::normaliseBackupName(typed), name);
}

void TestMaintenance::backupIsACheckedPrivateCopyAndOverwrites()
{
    TestAppFolder app;
    QVERIFY(app.openDatabase());
    // Checked before any backup, because opening the database has to make both the file and its
    // folder private by itself.
    QVERIFY(isPrivate(app.databaseFile()));
    QVERIFY(isPrivate(app.path() + "QelData", true));
    const QString target = app.path() + "copy.mdb";
    QString error;
    QVERIFY2(DatabaseMaintenance::backup(target, &error), qPrintable(error));
    QCOMPARE(recipientsIn(target), QString("0"));
    QVERIFY(isPrivate(target));
    addRecipient("张三");
    // Writes to the same target again. The count in the copy goes from 0 to 1, which shows that
    // the old file was replaced.
    QVERIFY(DatabaseMaintenance::backup(target, &error));
    QCOMPARE(recipientsIn(target), QString("1"));
    QCOMPARE(valueIn(target, "PRAGMA integrity_check"), QString("ok"));
    QVERIFY(Database::isSoundProgramDatabase(target, &error));
}

void TestMaintenance::backupOfATornFileIsConsistent()
{
    // A crash in mid-write left a torn file and its journal: the backup holds
    // the last committed state, not the torn bytes.
    TestAppFolder app;
    QVERIFY(app.openDatabase());
    addRecipients(300, "r");
    // Closed before the crash is staged, so the journal found afterwards is the staged one and the
    // 300 rows are already committed.
    Database::close();
    QVERIFY(leaveHotJournal(app.databaseFile()));
    const QString target = app.path() + "after-crash.mdb";
    QString error;
    QVERIFY2(DatabaseMaintenance::backup(target, &error), qPrintable(error));
    QCOMPARE(valueIn(target, "PRAGMA integrity_check"), QString("ok"));
    QCOMPARE(recipientsIn(target), QString("300"));
    // A copy of the raw bytes could carry such rows along; none may remain once the journal has
    // been rolled back.
    QCOMPARE(valueIn(target, "SELECT count(*) FROM Qel_ZuziZozoClientList "
                             "WHERE FClientAdd LIKE 'torn%'"),
             QString("0"));
}

void TestMaintenance::failedBackupLeavesNothingBehind()
{
    TestAppFolder app;
    QVERIFY(app.openDatabase());
    QString error;
    // backup() does not create missing folders for its target; it has to fail and say why.
    QVERIFY(!DatabaseMaintenance::backup(app.path() + "missing/folder/x.mdb", &error));
    QVERIFY(!error.isEmpty());
    // A folder standing where the file should go: the copy fails, the folder stays.
    QDir().mkpath(app.path() + "taken.mdb");
    QVERIFY(!DatabaseMaintenance::backup(app.path() + "taken.mdb", &error));
    QVERIFY(QFileInfo(app.path() + "taken.mdb").isDir());
    // Lists only files directly in the app folder, so a partly written copy beside either target
    // would show up. The database lies in QelData and is not counted.
    const QStringList left = QDir(app.path()).entryList(QDir::Files);
    QVERIFY2(left.isEmpty(), qPrintable(left.join(',')));
}

void TestMaintenance::restoreShowsRestoredDataAtOnce()
{
    TestAppFolder app;
    QVERIFY(app.openDatabase());
    addRecipient("before");
    QString error;
    QVERIFY(DatabaseMaintenance::backup(app.path() + "b.mdb", &error));
    // Added after the backup, so the count tells the two states apart: 2 before the restore, 1
    // after it.
    addRecipient("after");
    QCOMPARE(recipients(), 2);
    const auto result = DatabaseMaintenance::restore(app.path() + "b.mdb");
    QVERIFY2(result.restored, qPrintable(result.error));
    // The caller does not reopen anything: restore() itself has to leave the shared connection
    // open on the new data.
    QVERIFY(Database::isOpen());
    QCOMPARE(recipients(), 1);
    QVERIFY(QFile::exists(result.safetyCopy));
    // The safety copy goes to the Backup folder, although the backup being restored lies directly
    // in the app folder.
    QVERIFY(result.safetyCopy.startsWith(app.path() + "Backup/"));
}

void TestMaintenance::refusedRestoreChangesNothing_data()
{
    // The value picks the branch that prepares the source file. "missing" has no branch of its
    // own, so nothing is created at that path.
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing file") << "missing";
    QTest::newRow("empty file") << "empty";
    QTest::newRow("text renamed .mdb") << "text";
    QTest::newRow("database of another program") << "other";
    QTest::newRow("the current database itself") << "self";
    QTest::newRow("backup with its second half zeroed") << "zeroed";
    QTest::newRow("backup with pages overwritten") << "overwritten";
}

void TestMaintenance::refusedRestoreChangesNothing()
{
    QFETCH(QString, kind);
    TestAppFolder app;
    QVERIFY(app.openDatabase());
    addRecipient("keep me");
    QString source = app.path() + "source.mdb";
    if (kind == "empty" || kind == "text") {
        QFile f(source);
        QVERIFY(f.open(QIODevice::WriteOnly));
        if (kind == "text")
            f.write("Name,Address\n张三,北京\n");
    } else if (kind == "other") {
        {
            // A sound SQLite file without the program's tables. The block ends the connection
            // objects before removeDatabase() is called.
            QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other");
            other.setDatabaseName(source);
            QVERIFY(other.open());
            QSqlQuery(other).exec("CREATE TABLE notes (id INTEGER, text TEXT)");
            other.close();
        }
        QSqlDatabase::removeDatabase("other");
    } else if (kind == "self") {
        source = app.databaseFile();
    } else if (kind == "zeroed" || kind == "overwritten") {
        // A real backup of a larger address book, then damaged on disk.
        addRecipients(400, "gone");
        QString error;
        QVERIFY(DatabaseMaintenance::backup(source, &error));
        QVERIFY(execSql("DELETE FROM Qel_ZuziZozoClientList WHERE FClientName LIKE 'gone%'"));
        const qint64 size = QFileInfo(source).size();
        // Zeroing takes size - size / 2 bytes, so it reaches the end of the file for an odd size
        // too. Overwriting hits 300 bytes in pages 5, 12, 19 and so on, the first at offset 5 *
        // 4096 + 100 = 20580; the pages before it, with the file header, stay intact.
        if (kind == "zeroed")
            QVERIFY(overwriteBytes(source, size / 2, size - size / 2, 0));
        else
            for (qint64 page = 5; page * 4096 < size; page += 7)
                QVERIFY(overwriteBytes(source, page * 4096 + 100, 300, '\x5a'));
        // Makes sure the damage lies deeper than this simpler check looks, so the refusal has to
        // come from a check of the whole content.
        QVERIFY(Database::isProgramDatabase(source, &error)); // the tables alone look fine
    }
    // Taken after all preparation, since the DELETE above also changes the file. Comparing bytes
    // also catches a rewrite that leaves the same rows.
    const QByteArray before = bytes(app.databaseFile());
    const auto result = DatabaseMaintenance::restore(source);
    QVERIFY(!result.restored);
    QVERIFY(!result.error.isEmpty());
    QVERIFY(Database::isOpen());
    QCOMPARE(recipients(), 1);
    QCOMPARE(bytes(app.databaseFile()), before);
}

void TestMaintenance::safetyCopyUndoesARestore()
{
    TestAppFolder app;
    QVERIFY(app.openDatabase());
    QString error;
    QVERIFY(DatabaseMaintenance::backup(app.path() + "empty.mdb", &error));
    addRecipient("precious");
    // Restoring the empty backup loses "precious", as when the wrong file is picked. The safety
    // copy made on the way must be accepted by restore() like an ordinary backup.
    const auto wrong = DatabaseMaintenance::restore(app.path() + "empty.mdb");
    QVERIFY(wrong.restored);
    QCOMPARE(recipients(), 0);
    const auto undo = DatabaseMaintenance::restore(wrong.safetyCopy);
    QVERIFY(undo.restored);
    QCOMPARE(recipients(), 1);
}

void TestMaintenance::restoreOverAHotJournal()
{
    TestAppFolder app;
    QVERIFY(app.openDatabase());
    addRecipients(300, "r");
    QString error;
    QVERIFY(DatabaseMaintenance::backup(app.path() + "b.mdb", &error));
    // One more than the backup holds: 301 recipients belong in the safety copy, 300 in the
    // restored database.
    addRecipient("since the backup");
    Database::close();
    QVERIFY(leaveHotJournal(app.databaseFile()));

    const auto result = DatabaseMaintenance::restore(app.path() + "b.mdb");
    QVERIFY2(result.restored, qPrintable(result.error));
    // A journal left beside the new file would be played back into it at the next open, and old
    // pages would overwrite restored ones.
    QVERIFY(!QFile::exists(app.databaseFile() + "-journal"));
    QCOMPARE(recipients(), 300);
    QCOMPARE(queryValue("PRAGMA integrity_check").toString(), QString("ok"));
    QCOMPARE(queryValue("SELECT count(*) FROM Qel_ZuziZozoClientList WHERE FClientAdd LIKE 'torn%'")
                 .toInt(),
             0);
    // The safety copy holds the state before the crash, rolled back and whole.
    QCOMPARE(recipientsIn(result.safetyCopy), QString("301"));
    QCOMPARE(valueIn(result.safetyCopy, "PRAGMA integrity_check"), QString("ok"));
    // Opening again (a later start) finds the same data: no old journal replayed.
    Database::close();
    QVERIFY(Database::open(app.databaseFile(), &error));
    QCOMPARE(recipients(), 300);
}

void TestMaintenance::restoredFilesArePrivate()
{
    TestAppFolder app;
    QVERIFY(app.openDatabase());
    FrmBackUp window; // creates the backup folder
    QVERIFY(isPrivate(app.path() + "Backup", true));
    QString error;
    QVERIFY(DatabaseMaintenance::backup(app.path() + "Backup/b.mdb", &error));
    // Mode 0604 lets others read the current file, so the check below fails if the restored file
    // takes over the mode of the one it replaces.
    QFile::setPermissions(app.databaseFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ReadOther);
    const auto result = DatabaseMaintenance::restore(app.path() + "Backup/b.mdb");
    QVERIFY2(result.restored, qPrintable(result.error));
    QVERIFY(isPrivate(app.databaseFile()));
    QVERIFY(isPrivate(result.safetyCopy));
    QVERIFY(isPrivate(app.path() + "Backup/b.mdb"));
}

void TestMaintenance::compactionShrinksTheFile()
{
    TestAppFolder app;
    QVERIFY(app.openDatabase());
    // 2000 characters of three bytes each make about 6000 bytes per row, so 500 rows bring the
    // file to about 3 MB.
    const QString big(2000, QChar(u'字'));
    QSqlDatabase db = Database::SharedConnection();
    db.transaction();
    for (int i = 0; i < 500; ++i)
        addRecipient(big);
    db.commit();
    QVERIFY(execSql("DELETE FROM Qel_ZuziZozoClientList"));
    // Measured after the DELETE: SQLite keeps the freed pages in the file, so without compaction
    // it would stay at its full size.
    const qint64 before = QFileInfo(app.databaseFile()).size();
    QString error;
    QVERIFY2(DatabaseMaintenance::compact(&error), qPrintable(error));
    // A quarter, about 750 KB here, leaves ample room for the tables that remain and still shows
    // that the freed pages are gone.
    QVERIFY(QFileInfo(app.databaseFile()).size() < before / 4);
}

void TestMaintenance::programAndMaintenanceKeepApart()
{
    TestAppFolder app;
    {
        // The inner block ends the life of the program's lock, and the check after it expects the
        // lock to go with the object.
        DatabaseLocks::ProgramInUse program;
        QVERIFY(program.acquire());
        QVERIFY(DatabaseLocks::programRunning());
        DatabaseLocks::MaintenanceRunning maintenance;
        QVERIFY(!maintenance.acquire());
    }
    QVERIFY(!DatabaseLocks::programRunning());
    DatabaseLocks::MaintenanceRunning maintenance;
    QVERIFY(maintenance.acquire());
    RecordingMessageBoxes boxes;
    // Outcome::Ended is returned here and after the release below alike, so it does not tell a
    // refusal from a normal start; the message and the database file do.
    QCOMPARE(Startup(app.path()).run(), Startup::Outcome::Ended);
    QCOMPARE(boxes.texts(), QStringList{Startup::kMaintenanceRunningMessage});
    // The refusal has to come before the database is opened, which would have created the file.
    QVERIFY(!QFile::exists(app.databaseFile()));
    maintenance.release();
    boxes.clear();
    QCOMPARE(Startup(app.path()).run(), Startup::Outcome::Ended);
    QVERIFY(boxes.shown.isEmpty());
}

void TestMaintenance::backupWindowFirstUse()
{
    TestAppFolder app;
    QVERIFY(app.openDatabase());
    // Set before the window is built, because its constructor already fills in the name with the
    // date.
    Clock::setFixed(QDateTime(QDate(2021, 5, 3), QTime(9, 0)));
    QVERIFY(!QFileInfo::exists(app.path() + "Backup"));
    FrmBackUp window;
    QVERIFY(QFileInfo(app.path() + "Backup").isDir());
    auto* text = window.findChild<QLineEdit*>("Text1");
    QCOMPARE(QDir::fromNativeSeparators(text->text()), app.path() + "Backup/21-05-03.mdb");
    QCOMPARE(window.windowTitle(), QString("数据备份"));

    RecordingMessageBoxes boxes;
    // Shown first, because a window that was never shown would also pass the check that it has
    // closed.
    window.show();
    window.findChild<QPushButton*>("Command1")->click();
    QCOMPARE(boxes.texts(), QStringList{"数据备份完成！"});
    QCOMPARE(boxes.last().caption, QString("提示"));
    QVERIFY(!window.isVisible()); // done: the window closes
    QCOMPARE(recipientsIn(app.path() + "Backup/21-05-03.mdb"), QString("0"));
    // Twice on one day: overwritten without a question.
    addRecipient("later");
    // Closing only hid the window, so its button still works and the name in the field is
    // unchanged.
    window.findChild<QPushButton*>("Command1")->click();
    QCOMPARE(boxes.texts().size(), 2);
    QCOMPARE(recipientsIn(app.path() + "Backup/21-05-03.mdb"), QString("1"));

    // 浏览... asks with the standard save dialog, at the name shown; a cancel
    // keeps that name, a choice replaces it.
    ScriptedFileDialogs dialogs;
    // Answers are used up in order, one for each dialog: an empty string stands for a cancel, the
    // second is the file chosen.
    dialogs.answers = {QString(), app.path() + "elsewhere.mdb"};
    window.findChild<QPushButton*>("Browse1")->click();
    QCOMPARE(dialogs.requests.size(), 1);
    QCOMPARE(dialogs.requests[0].kind, FileDialogRequest::Kind::Save);
    QCOMPARE(dialogs.requests[0].caption, QString("选择数据备份文件"));
    // The full file path is passed, not just the folder, so the dialog opens with the current name
    // filled in.
    QCOMPARE(dialogs.requests[0].directory, app.path() + "Backup/21-05-03.mdb");
    QCOMPARE(QDir::fromNativeSeparators(text->text()), app.path() + "Backup/21-05-03.mdb");
    window.findChild<QPushButton*>("Browse1")->click();
    QCOMPARE(QDir::fromNativeSeparators(text->text()), app.path() + "elsewhere.mdb");
    window.findChild<QPushButton*>("Command1")->click();
    QCOMPARE(recipientsIn(app.path() + "elsewhere.mdb"), QString("1"));
}

void TestMaintenance::backupWindowMessages()
{
    TestAppFolder app;
    QVERIFY(app.openDatabase());
    FrmBackUp window;
    auto* text = window.findChild<QLineEdit*>("Text1");
    RecordingMessageBoxes boxes;
    // Three blanks are not an empty string, so the window must judge the name after trimming it.
    text->setText("   ");
    window.findChild<QPushButton*>("Command1")->click();
    QCOMPARE(boxes.last().text, QString("备份文件名不能为空！"));
    QCOMPARE(boxes.last().caption, QString("提示"));

    // Typed without an extension; the window applies the same naming rule as backupNames() tests,
    // so the file is mine.mdb.
    text->setText(app.path() + "Backup/mine");
    window.findChild<QPushButton*>("Command1")->click();
    QVERIFY(QFile::exists(app.path() + "Backup/mine.mdb"));

    text->setText(app.path() + "no/such/folder/x.mdb");
    window.findChild<QPushButton*>("Command1")->click();
    QVERIFY(boxes.last().text.startsWith("备份出错"));
    QCOMPARE(boxes.last().caption, QString("错误提示"));

    // A lock held by this same process counts as a running program. This case comes last because
    // the lock stays until the test ends and would block the backups above.
    DatabaseLocks::ProgramInUse program;
    QVERIFY(program.acquire());
    text->setText(app.path() + "Backup/locked.mdb");
    window.findChild<QPushButton*>("Command1")->click();
    QCOMPARE(boxes.last().text, MaintenanceMessages::programRunning());
    QVERIFY(!QFile::exists(app.path() + "Backup/locked.mdb"));
}

void TestMaintenance::restoreWindow()
{
    TestAppFolder app;
    QVERIFY(app.openDatabase());
    QString error;
    // Made by the test, since no FrmBackUp has been opened here to create it and backup() fails
    // when the folder is missing.
    QDir().mkpath(app.path() + "Backup");
    QVERIFY(DatabaseMaintenance::backup(app.path() + "Backup/old.mdb", &error));
    QFile hidden(app.path() + "Backup/.hidden.mdb");
    // Opening for writing and closing at once leaves a file of zero bytes, which is no database.
    QVERIFY(hidden.open(QIODevice::WriteOnly));
    hidden.close();
    // The backup holds no recipient and the live database one, so a count of 1 or 0 tells whether
    // a restore has taken place.
    addRecipient("new");

    FrmFindBackFile window;
    auto* text = window.findChild<QLineEdit*>("Text1");
    // The path can only come from the file dialog, not from typing.
    QVERIFY(text->isReadOnly());
    RecordingMessageBoxes boxes;
    window.findChild<QPushButton*>("Command1")->click();
    QCOMPARE(boxes.last().text, QString("请先选择要恢复的文件再进行此操作！"));

    // The standard open dialog starts in the backup folder; cancelling it
    // leaves the window as it was.
    ScriptedFileDialogs dialogs;
    // One answer for each of the three clicks on Browse1 below: a cancel, the empty hidden file,
    // then the good backup.
    dialogs.answers = {QString(), app.path() + "Backup/.hidden.mdb", app.path() + "Backup/old.mdb"};
    auto* browse = window.findChild<QPushButton*>("Browse1");
    browse->click();
    QCOMPARE(dialogs.requests.size(), 1);
    QCOMPARE(dialogs.requests[0].kind, FileDialogRequest::Kind::Open);
    QCOMPARE(dialogs.requests[0].caption, QString("选择要恢复的数据备份文件"));
    QCOMPARE(dialogs.requests[0].directory, app.path() + "Backup/");
    QVERIFY(dialogs.requests[0].filter.contains("*.mdb"));
    QVERIFY(text->text().isEmpty());

    // The empty hidden file is refused and nothing changes.
    browse->click();
    window.findChild<QPushButton*>("Command1")->click();
    QCOMPARE(boxes.last().caption, QString("错误提示"));
    QCOMPARE(recipients(), 1);

    browse->click();
    QCOMPARE(QDir::fromNativeSeparators(text->text()), app.path() + "Backup/old.mdb");
    // It asks first, naming the backup's date and what it holds; Enter (and
    // 否) keep the data.
    window.show();
    boxes.clear();
    boxes.answers = {MsgAnswer::No};
    window.findChild<QPushButton*>("Command1")->click();
    QCOMPARE(boxes.shown.size(), 1);
    const MessageShown asked = boxes.last();
    // The question has to show when the backup file was last written, so the expected text is
    // taken from the file and not from the clock.
    const QString written =
        QFileInfo(app.path() + "Backup/old.mdb").lastModified().toString("yyyy年M月d日 HH:mm");
    QVERIFY2(asked.text.startsWith("确定用 " + written +
                                   " 的数据备份恢复数据吗？\n"
                                   "备份中有收信人 0 位、"),
             qPrintable(asked.text));
    QVERIFY2(asked.text.contains("用户 1 个。"), qPrintable(asked.text));
    // The harmless answer has to be the preset one, so that pressing Enter by habit does not
    // replace the data.
    QCOMPARE(asked.defaultAnswer, MsgAnswer::No);
    QCOMPARE(asked.icon, MsgIcon::Warning);
    QCOMPARE(recipients(), 1);
    QVERIFY(window.isVisible());

    // The single scripted No is used up. This time the restore goes through, and the count falls
    // from 1 to 0.
    window.findChild<QPushButton*>("Command1")->click();
    QCOMPARE(boxes.last().text, QString("数据恢复成功!"));
    QCOMPARE(boxes.last().caption, QString("提示"));
    QCOMPARE(recipients(), 0);
    QVERIFY(!window.isVisible()); // done: the window closes

    // Once closed, the window must not hold on to an earlier choice, or the next click on Command1
    // could restore a file nobody has just picked.
    window.show();
    window.close();
    QVERIFY(text->text().isEmpty());
}

void TestMaintenance::compactionCommand()
{
    TestAppFolder app;
    QVERIFY(app.openDatabase());
    FrmBeiFen window;
    QCOMPARE(window.windowTitle(), QString("数据维护"));
    RecordingMessageBoxes boxes;
    // Works on the database the test has opened and finishes without a question: the only box is
    // the closing message.
    window.findChild<QPushButton*>("Command3")->click();
    QCOMPARE(boxes.texts(), QStringList{"数据压缩完毕！"});
    QCOMPARE(boxes.last().caption, QString("提示"));
}

namespace {
// Records what the maintenance window asked for instead of opening it.
struct RecordingMaintenanceNavigator : MaintenanceNavigator
{
    // Holds "window:owner" entries in the order of the requests, so one comparison checks which
    // window was asked for, over which owner, and when.
    QStringList opened;
    void openBackup(QWidget* owner) override { opened << "FrmBackUp:" + owner->objectName(); }
    void openRestore(QWidget* owner) override
    {
        opened << "FrmFindBackFile:" + owner->objectName();
    }
};
} // namespace

// 数据备份 and 数据恢复 ask the maintenance program's navigator, which opens
// the window over FrmBeiFen; 数据压缩 opens none.
void TestMaintenance::windowsAskTheNavigator()
{
    TestAppFolder app;
    QVERIFY(app.openDatabase());
    // Catches the message that Command3 shows when compaction is done, so that no real box stops
    // the test.
    RecordingMessageBoxes boxes;
    RecordingMaintenanceNavigator navigator;
    FrmBeiFen window;
    navigator.answerRequestsOf(&window);
    // Three clicks but only two entries expected, as compaction must not reach the navigator.
    for (const char* button : {"Command1", "Command2", "Command3"})
        window.findChild<QPushButton*>(button)->click();
    QCOMPARE(navigator.opened, (QStringList{"FrmBackUp:FrmBeiFen", "FrmFindBackFile:FrmBeiFen"}));

    // The real navigator opens each modally over the maintenance window.
    MaintenanceNavigator real;
    FrmBeiFen shown;
    real.answerRequestsOf(&shown);
    QStringList opened;
    for (const char* name : {"FrmBackUp", "FrmFindBackFile"}) {
        // Set up before the click, because a modal dialog keeps click() from returning until it is
        // closed.
        whenModal(name, [&](QDialog* d) {
            opened << d->objectName() + ":" + d->parentWidget()->objectName();
        });
        // The QString makes this a comparison of text; two plain char pointers would be compared
        // by address.
        shown.findChild<QPushButton*>(name == QString("FrmBackUp") ? "Command1" : "Command2")
            ->click();
    }
    QCOMPARE(opened, (QStringList{"FrmBackUp:FrmBeiFen", "FrmFindBackFile:FrmBeiFen"}));
}

// Supplies main() with the application object the windows need. The moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestMaintenance)
#include "test_maintenance.moc"
