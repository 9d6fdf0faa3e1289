/*
 * Drives a program start and checks what it leaves behind: the outcome, the message boxes, the
 * database connection and the stored rows. The start tests build a TestAppFolder, prepare or
 * damage its data, put a recorder in place of the message boxes and then call Startup::run. The
 * connection, the common settings and the network override are reached through static calls, so
 * they carry over between steps; a start test that fills rows closes the connection before the
 * start it examines. The later tests leave Startup aside and check closing windows, pasted text,
 * web commands and the libraries the built programs load.
 */
#include "1-platform/AppPaths.h"
#include "1-platform/AppSettings.h"
#include "1-platform/NetworkState.h"
#include "2-db/Database.h"
#include "4-widgets/LoadedWindows.h"
#include "4-widgets/WindowLook.h"
#include "5-settings/CommonVar.h"
#include "5-settings/ui/SettingsNotices.h"
#include "6-accounts/GetAsc.h"
#include "6-accounts/LoginCheck.h"
#include "6-accounts/PasswordVerifier.h"
#include "7-app/ui/ProgramExit.h"
#include "7-app/ui/Startup.h"
#include "support/HotJournal.h"
#include "support/TestAppFolder.h"
#include "support/TestServices.h"

#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QLockFile>
#include <QtTest>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

// QtTest runs these slots one after another in a single process, and a slot ending in _data only
// supplies rows for its namesake. The class has no init or cleanup, so static state set by one
// test stays for the next unless something resets it.
class TestStartup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstStartCreatesDatabaseAndRecordsState();
    void appFolderGetsOneTrailingSlash_data();
    void appFolderGetsOneTrailingSlash();
    void missingPicturesEndsBeforeTheDatabase();
    void notADatabaseEndsInOrder();
    void unwritableProgramFolderIsNamed();
    void startAfterACrashInMidWrite();
    void damagedDatabaseNamesTheNewestBackup_data();
    void damagedDatabaseNamesTheNewestBackup();
    void legacyPasswordsAreHashedAtStart();
    void missingSettingsRowIsReportedAndStartGoesOn();
    void welcomeThenLoginInOrder();
    void exitProgramUnloadsLastLoadedFirst();
    void windowLookAttachesAndDetaches();
    void textCutAtTheBoxLimitIsReported();
    void offlineWebCommandsShowTheNotice();
    void programsLoadAtStartOnlyWhatTheirFirstWindowNeeds();
};

void TestStartup::firstStartCreatesDatabaseAndRecordsState()
{
    TestAppFolder app;
    // Set before the start, so that the recorded flag does not depend on the network of the
    // machine running the test.
    NetworkState::setOverride(true);
    RecordingMessageBoxes boxes;
    Startup startup(app.path());
    // Without a showLogin hook even a good start returns Ended, as do the failing starts below.
    // The empty box list and the open database are what tell success here.
    QCOMPARE(startup.run(), Startup::Outcome::Ended);
    QVERIFY2(boxes.shown.isEmpty(), qPrintable(boxes.texts().join('|')));
    QVERIFY(QFile::exists(app.databaseFile()));
    QVERIFY(Database::isOpen());
    QCOMPARE(queryValue("SELECT FIsConnectNet FROM Qel_ZuziZozoCommonSet WHERE FID=1").toInt(), 1);
    QCOMPARE(queryValue("SELECT FProgramPath FROM Qel_ZuziZozoCommonSet WHERE FID=1").toString(),
             app.path());
    QVERIFY(CommonVar::CommonSettings().FIsConnectNet);
    QCOMPARE(CommonVar::CommonSettings().FProgramPath, app.path());

    // Going offline changes nothing until the next start.
    NetworkState::setOverride(false);
    // Reloading reads the stored row, which still holds the value recorded by the last start, so
    // the flag stays true although the override is now false.
    QVERIFY(CommonVar::LoadCommonSettings());
    QVERIFY(CommonVar::CommonSettings().FIsConnectNet);
    Database::close();
    QCOMPARE(Startup(app.path()).run(), Startup::Outcome::Ended);
    QVERIFY(!CommonVar::CommonSettings().FIsConnectNet);
}

void TestStartup::appFolderGetsOneTrailingSlash_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("expected");
    QTest::newRow("without slash") << "/opt/envelope"
                                   << "/opt/envelope/";
    QTest::newRow("with slash") << "/opt/envelope/"
                                << "/opt/envelope/";
    // The root is the case where blindly adding a slash would give "//"; the database path
    // expected here is "/QelData/QelPostData.mdb".
    QTest::newRow("root") << "/"
                          << "/";
}

void TestStartup::appFolderGetsOneTrailingSlash()
{
    QFETCH(QString, given);
    QFETCH(QString, expected);
    AppPaths::setAppFolder(given);
    QCOMPARE(AppPaths::appFolder(), expected);
    QCOMPARE(AppPaths::databaseFile(), expected + "QelData/QelPostData.mdb");
}

void TestStartup::missingPicturesEndsBeforeTheDatabase()
{
    // With false the folder fails the start's check for support files; the default folder used by
    // the other tests passes it.
    TestAppFolder app(false);
    RecordingMessageBoxes boxes;
    RecordingDesktop desktop;
    bool welcomed = false;
    Startup startup(app.path());
    startup.showWelcome = [&] { welcomed = true; };
    QCOMPARE(startup.run(), Startup::Outcome::Ended);
    QCOMPARE(boxes.shown.size(), 1);
    QCOMPARE(boxes.last().text, Startup::kMissingSupportMessage);
    QCOMPARE(boxes.last().caption, QString("错误提示"));
    QCOMPARE(boxes.last().icon, MsgIcon::Information);
    QCOMPARE(desktop.urls, QStringList{AppSettings::makerSiteUrl()});
    QVERIFY(!welcomed);
    QVERIFY(!Database::isOpen());
    // A start that reaches the database creates this file, as the first test shows, so its absence
    // proves the start ended earlier.
    QVERIFY(!QFile::exists(app.databaseFile()));
    QVERIFY(ProgramExit::exitRequested());
}

void TestStartup::notADatabaseEndsInOrder()
{
    TestAppFolder app;
    // QFile::open does not create missing folders, so the data folder has to exist before the file
    // is written.
    QDir().mkpath(app.path() + "QelData");
    QFile f(app.databaseFile());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("this is a letter, not a database");
    f.close();
    RecordingMessageBoxes boxes;
    bool welcomed = false;
    Startup startup(app.path());
    startup.showWelcome = [&] { welcomed = true; };
    QCOMPARE(startup.run(), Startup::Outcome::Ended);
    QVERIFY(!welcomed);
    QCOMPARE(boxes.shown.size(), 1);
    for (const MessageShown& m : boxes.shown)
        QCOMPARE(m.caption, QString("错误提示"));
    QVERIFY(boxes.shown[0].text.contains("不是本程序的数据库"));
    QVERIFY(!Database::isOpen());
    // The file is read back to prove that a rejected start leaves the user's bytes alone instead
    // of writing a new database over them.
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("this is a letter, not a database"));
}

void TestStartup::unwritableProgramFolderIsNamed()
{
    TestAppFolder app;
    // A file where the data folder belongs: the folder cannot be made, even by root.
    QFile blocker(app.path() + "QelData");
    // Opening for writing is what creates the empty file that occupies the folder's name.
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    RecordingMessageBoxes boxes;
    QCOMPARE(Startup(app.path()).run(), Startup::Outcome::Ended);
    QVERIFY(!boxes.shown.isEmpty());
    QVERIFY2(boxes.shown[0].text.contains(QDir::toNativeSeparators(app.path() + "QelData")),
             qPrintable(boxes.shown[0].text));
    QCOMPARE(boxes.shown[0].caption, QString("错误提示"));
}

void TestStartup::startAfterACrashInMidWrite()
{
    // A writer killed in mid-transaction left a torn file and its journal; the
    // next start rolls it back and goes on with every committed row.
    TestAppFolder app;
    QVERIFY(app.openDatabase());
    // One transaction commits all 300 rows together. Each address is 200 characters of three UTF-8
    // bytes, so the rows carry some 180 000 bytes and spread over many database pages.
    QVERIFY(Database::SharedConnection().transaction());
    for (int i = 0; i < 300; ++i)
        QVERIFY(
            execSql("INSERT INTO Qel_ZuziZozoClientList (FClientName, FClientAdd) VALUES (?, ?)",
                    {QVariant(QString::number(i)), QVariant(QString(200, QChar(u'址')))}));
    QVERIFY(Database::SharedConnection().commit());
    Database::close();
    QVERIFY(leaveHotJournal(app.databaseFile()));

    RecordingMessageBoxes boxes;
    QCOMPARE(Startup(app.path()).run(), Startup::Outcome::Ended);
    QVERIFY2(boxes.shown.isEmpty(), qPrintable(boxes.texts().join('|')));
    QVERIFY(Database::isOpen());
    QCOMPARE(queryValue("PRAGMA integrity_check").toString(), QString("ok"));
    // The two counts catch different failures: fewer than 300 rows means committed data was lost,
    // while a 'torn' row means that part of the unfinished transaction survived.
    QCOMPARE(queryValue("SELECT count(*) FROM Qel_ZuziZozoClientList").toInt(), 300);
    QCOMPARE(queryValue("SELECT count(*) FROM Qel_ZuziZozoClientList WHERE FClientAdd LIKE 'torn%'")
                 .toInt(),
             0);
    // In its default journal mode SQLite deletes the journal once the rollback is complete, so a
    // file still here would mean the recovery had not finished.
    QVERIFY(!QFile::exists(app.databaseFile() + "-journal"));
}

namespace {
// What a program killed with the database open leaves: its lock, in a
// child process that dies holding it.
bool leaveLockOfAKilledProgram(const QString& lockPath)
{
    QDir().mkpath(QFileInfo(lockPath).absolutePath());
    const pid_t pid = fork();
    if (pid == 0) {
        // QLockFile's destructor would unlock and remove the file, so the child must die before
        // this object goes out of scope.
        QLockFile lock(lockPath);
        lock.tryLock(0);
        // SIGKILL cannot be caught, so no destructor or exit handler runs. It also keeps the child
        // from returning and carrying on with the tests as a second copy of the process.
        raise(SIGKILL);
    }
    // Reaping the child makes its process id disappear; until then it would remain as a zombie and
    // could still look like a living owner of the lock.
    waitpid(pid, nullptr, 0);
    return QFile::exists(lockPath);
}
} // namespace

// A normal start reads the file's header and table list only, which find a
// file cut short; pages damaged in the middle are found by the whole check a
// start runs after a program died with the file open.
void TestStartup::damagedDatabaseNamesTheNewestBackup_data()
{
    QTest::addColumn<bool>("cutShort");
    QTest::newRow("file cut short") << true;
    QTest::newRow("pages zeroed, program killed") << false;
}

void TestStartup::damagedDatabaseNamesTheNewestBackup()
{
    QFETCH(bool, cutShort);
    TestAppFolder app;
    QVERIFY(app.openDatabase());
    QVERIFY(Database::SharedConnection().transaction());
    for (int i = 0; i < 300; ++i)
        QVERIFY(
            execSql("INSERT INTO Qel_ZuziZozoClientList (FClientName, FClientAdd) VALUES (?, ?)",
                    {QVariant(QString::number(i)), QVariant(QString(200, QChar(u'址')))}));
    QVERIFY(Database::SharedConnection().commit());
    Database::close();
    QVERIFY(QDir().mkpath(app.path() + "Backup"));
    for (const char* name : {"older.mdb", "newest.mdb"}) {
        QVERIFY(QFile::copy(app.databaseFile(), app.path() + "Backup/" + name));
        QTest::qWait(20);
        QFile f(app.path() + "Backup/" + name);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // The times are set by hand so that the order does not rest on how fast the copies were
        // made: "older.mdb" is put one hour back and "newest.mdb" gets the current time.
        f.setFileTime(QDateTime::currentDateTime().addSecs(name[0] == 'n' ? 0 : -3600),
                      QFileDevice::FileModificationTime);
    }
    QFile f(app.databaseFile());
    QVERIFY(f.open(QIODevice::ReadWrite));
    if (cutShort) {
        QVERIFY(f.resize(f.size() / 2));
    } else {
        f.seek(f.size() / 2);
        // Zeroes the second half without changing the file's length: of 200 001 bytes, the first
        // 100 000 stay and the remaining 100 001 are overwritten. The header survives, so the
        // leftover lock is needed to bring on the whole check.
        f.write(QByteArray(f.size() - f.size() / 2, 0));
        QVERIFY(leaveLockOfAKilledProgram(app.path() + "QelData/inuse-1.lock"));
    }
    f.close();

    RecordingMessageBoxes boxes;
    QCOMPARE(Startup(app.path()).run(), Startup::Outcome::Ended);
    QVERIFY(!boxes.shown.isEmpty());
    QVERIFY2(boxes.shown[0].text.contains("已损坏"), qPrintable(boxes.shown[0].text));
    QVERIFY2(
        boxes.shown[0].text.contains(QDir::toNativeSeparators(app.path() + "Backup/newest.mdb")),
        qPrintable(boxes.shown[0].text));
    QCOMPARE(boxes.shown[0].caption, QString("错误提示"));
    QVERIFY(!Database::isOpen());
}

void TestStartup::legacyPasswordsAreHashedAtStart()
{
    TestAppFolder app;
    QVERIFY(app.openDatabase());
    // Accounts of an older version that kept the reversible form.
    QVERIFY(execSql("UPDATE Qel_ZuziZozoLoginUsers SET FLoginPwd = ? WHERE FID = 1",
                    {GetAsc("门卫2号")}));
    // Three kinds of account are prepared: the existing row with FID 1 and Li have a password in
    // the GetAsc form, and Wu has an empty one.
    QVERIFY(execSql("INSERT INTO Qel_ZuziZozoLoginUsers (FLoginName, FLoginCode, FLoginPwd, "
                    "FUserName) VALUES ('Li', ?, ?, '李')",
                    {GetAsc("Li"), GetAsc("secret")}));
    QVERIFY(execSql("INSERT INTO Qel_ZuziZozoLoginUsers (FLoginName, FLoginCode, FLoginPwd, "
                    "FUserName) VALUES ('Wu', ?, '', '吴')",
                    {GetAsc("Wu")}));
    Database::close();

    RecordingMessageBoxes boxes;
    QCOMPARE(Startup(app.path()).run(), Startup::Outcome::Ended);
    QVERIFY2(boxes.shown.isEmpty(), qPrintable(boxes.texts().join('|')));
    const QString admin =
        queryValue("SELECT FLoginPwd FROM Qel_ZuziZozoLoginUsers WHERE FID = 1").toString();
    const QString li =
        queryValue("SELECT FLoginPwd FROM Qel_ZuziZozoLoginUsers WHERE FLoginName = 'Li'")
            .toString();
    QVERIFY(admin.startsWith("$argon2id$"));
    QVERIFY(li.startsWith("$argon2id$"));
    // The prefix alone would also fit a hash of the GetAsc text. Checking against the plain
    // password proves that the old form was turned back before hashing.
    QVERIFY(PasswordVerifier::CheckPassword("门卫2号", admin));
    QVERIFY(PasswordVerifier::CheckPassword("secret", li));
    QCOMPARE(queryValue("SELECT FLoginPwd FROM Qel_ZuziZozoLoginUsers WHERE FLoginName = 'Wu'")
                 .toString(),
             QString()); // no password stays no password
    QCOMPARE(LoginCheck::attempt("Li", "secret").outcome, LoginCheck::Outcome::Accepted);
    // Counts hashed rows over the whole table: the account with FID 1 and Li make two, and Wu must
    // not be among them.
    QCOMPARE(
        queryValue("SELECT count(*) FROM Qel_ZuziZozoLoginUsers WHERE FLoginPwd LIKE '$%'").toInt(),
        2);
}

void TestStartup::missingSettingsRowIsReportedAndStartGoesOn()
{
    TestAppFolder app;
    QVERIFY(app.openDatabase());
    QVERIFY(execSql("DELETE FROM Qel_ZuziZozoCommonSet"));
    Database::close();
    RecordingMessageBoxes boxes;
    bool welcomed = false;
    Startup startup(app.path());
    startup.showWelcome = [&] { welcomed = true; };
    // The outcome is left unchecked, since with no login hook it would be Ended anyway; the
    // welcome hook shows that the start went on after the message.
    startup.run();
    QCOMPARE(boxes.texts(), QStringList{"请对系统参数进行预先设置!"});
    QCOMPARE(boxes.last().caption, QString("提示"));
    QVERIFY(welcomed);
}

void TestStartup::welcomeThenLoginInOrder()
{
    TestAppFolder app;
    QStringList order;
    Startup startup(app.path());
    startup.showWelcome = [&] { order << "welcome"; };
    startup.showLogin = [&] {
        order << "login";
        return true;
    };
    QCOMPARE(startup.run(), Startup::Outcome::MainWindowOpen);
    QCOMPARE(order, (QStringList{"welcome", "login"}));

    // The same Startup object is run again with a refused login. The connection is closed first so
    // that the second run opens the database itself.
    startup.showLogin = [] { return false; };
    Database::close();
    QCOMPARE(startup.run(), Startup::Outcome::Ended);
}

void TestStartup::exitProgramUnloadsLastLoadedFirst()
{
    TestAppFolder app;
    QVERIFY(app.openDatabase());
    QStringList closed;
    // QPointer turns null when its dialog is destroyed, which lets the end of the test tell a
    // deleted dialog from one that is merely closed.
    QList<QPointer<QDialog>> dialogs;
    for (const char* name : {"first", "second", "third"}) {
        auto* dialog = new QDialog;
        dialog->setObjectName(name);
        ApplyWindowLook(dialog, new CaptionSkin(dialog));
        // The name is captured by value because the loop variable changes with each pass, while
        // the list is shared by reference to collect the closing order.
        connect(dialog, &QDialog::finished, this, [&closed, name] { closed << name; });
        dialog->show();
        dialogs << dialog;
    }
    QCOMPARE(LoadedWindows::all().size(), 3);
    ProgramExit::ExitProgram();
    QCOMPARE(closed, (QStringList{"third", "second", "first"}));
    QVERIFY(LoadedWindows::all().isEmpty());
    QVERIFY(!Database::isOpen());
    // Deletions requested with deleteLater wait for an event loop, and none runs here, so they are
    // delivered by hand before the pointers are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const auto& d : dialogs)
        QVERIFY(d.isNull());
}

void TestStartup::windowLookAttachesAndDetaches()
{
    QDialog dialog;
    auto* skin = new CaptionSkin(&dialog);
    ApplyWindowLook(&dialog, skin);
    QCOMPARE(dialog.palette().color(QPalette::Window), QColor(207, 203, 207));
    QVERIFY(LoadedWindows::all().contains(&dialog));
    dialog.show();
    dialog.close();
    // The skin is queried after the close, so closing must detach it without destroying it.
    QVERIFY(!skin->isAttached());
    QVERIFY(!LoadedWindows::all().contains(&dialog));
}

void TestStartup::textCutAtTheBoxLimitIsReported()
{
    QDialog dialog;
    auto* edit = new QLineEdit(&dialog);
    ApplyWindowLook(&dialog, new CaptionSkin(&dialog));
    RecordingMessageBoxes boxes;
    // A QLineEdit holds 32767 characters by default, so pasting 40 000 drops the last 7 233.
    QGuiApplication::clipboard()->setText(QString(40000, QChar(u'址')));
    edit->paste();
    QCOMPARE(edit->text().size(), 32767);
    QCOMPARE(
        boxes.texts(),
        QStringList{"输入的内容超过了 32767 个字符，超出的部分已被截去，请缩短内容后再保存。"});
    // Emptied first, because 100 more characters on top of a full box would be cut again and
    // reported a second time.
    edit->clear();
    QGuiApplication::clipboard()->setText(QString(100, QChar(u'址')));
    edit->paste();
    QCOMPARE(boxes.shown.size(), 1);
}

void TestStartup::offlineWebCommandsShowTheNotice()
{
    RecordingMessageBoxes boxes;
    RecordingDesktop desktop;
    const QUrl page("https://example.com/notice");
    CommonVar::CommonSettings().FIsConnectNet = false;
    QVERIFY(!SettingsNotices::openWebPage(nullptr, page));
    QCOMPARE(boxes.last().text, QString("您的电脑没有联上互联网，请联网后再进行操作！"));
    QCOMPARE(boxes.last().caption, QString("鹭岚软件提示"));
    QVERIFY(desktop.urls.isEmpty());
    CommonVar::CommonSettings().FIsConnectNet = true;
    QVERIFY(SettingsNotices::openWebPage(nullptr, page));
    // Still the single box from the offline attempt: an online command opens the page without a
    // message.
    QCOMPARE(boxes.shown.size(), 1);
    QCOMPARE(desktop.urls, QStringList{page.toString()});
}

// The libraries a rare task needs (printing to a queue, reading .xls, writing
// .xlsx, a server's notices, a PDF picture, and what they pull in: network,
// Kerberos) are loaded at their first use, not at every start.
void TestStartup::programsLoadAtStartOnlyWhatTheirFirstWindowNeeds()
{
    for (const char* program : {"envelope-printer", "envelope-maintenance"}) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LD_TRACE_LOADED_OBJECTS", "1"); // what the loader maps, and nothing run
        p.setProcessEnvironment(env);
        p.start(QString(QEL_APP_DIR) + '/' + program, {});
        QVERIFY(p.waitForFinished(30000));
        const QString loaded = QString::fromUtf8(p.readAllStandardOutput());
        // Checked first because empty output, for example from a program that did not start, would
        // pass every "not loaded" check below.
        QVERIFY2(loaded.contains("libQt6Widgets"), qPrintable(loaded));
        for (const char* later : {"libQt6Pdf", "libQt6Network", "libcups", "libgsf",
                                  "libxlsxwriter", "libpq", "libkrb5"})
            QVERIFY2(!loaded.contains(later), qPrintable(QString(program) + " loads " + later));
    }
    // The PDF part must exist as a file of its own, so that its absence from the startup list
    // means it is loaded later and not that it was never built.
    QVERIFY(QFile::exists(QString(QEL_APP_DIR) + "/envelope-pdf-pages.so"));
}

// Supplies main with the application object that the widget tests need. The moc file is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestStartup)
#include "test_startup.moc"
