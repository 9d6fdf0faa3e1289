// The settings a desk's administrator writes once for every user
// ($XDG_CONFIG_DIRS/envelope-printer/settings.ini) beneath each user's own
// file, and the user's file written without losing what a person wrote.
#include "1-platform/AppPaths.h"
#include "1-platform/AppSettings.h"
#include "1-platform/IniFile.h"
#include "2-db/DatabaseChoice.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// Qt Test calls init() before each test function and again before each data row, so a settings
// file left by one case can't reach the next. The tests find the user's file through
// AppPaths::settingsFile() and the administrator's files through systemFile().
class TestAppSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void systemFileIsReadBeneathTheUsersOwn();
    void writingKeepsCommentsAndForeignKeys();
    void valuesRoundTripThroughQSettings_data();
    void valuesRoundTripThroughQSettings();

private:
    void write(const QString& path, const QByteArray& text);
    // The argument is 1 or 2, matching the folders xdg1 and xdg2 that init() puts in
    // XDG_CONFIG_DIRS: systemFile(2) ends in /xdg2/envelope-printer/settings.ini.
    QString systemFile(int i) const
    {
        return m_dir->path() + QStringLiteral("/xdg%1/envelope-printer/settings.ini").arg(i);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestAppSettings::init()
{
    // Assigning the new folder destroys the QTemporaryDir of the case before, which deletes its
    // files from disk.
    m_dir = std::make_unique<QTemporaryDir>();
    QDir(m_dir->path()).mkpath("program");
    // Opening for writing is enough to create the empty marker file; the unnamed QFile closes at
    // the end of the statement, before locateData() is given the folder.
    QFile(m_dir->filePath("program/portable")).open(QIODevice::WriteOnly);
    AppPaths::locateData(m_dir->filePath("program"));
    // The middle entry is deliberately not an absolute path. The XDG rules have such entries
    // ignored, and the first test expects just xdg1 and xdg2 back.
    qputenv("XDG_CONFIG_DIRS",
            QFile::encodeName(m_dir->path() + "/xdg1:relative:" + m_dir->path() + "/xdg2"));
}

void TestAppSettings::write(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

void TestAppSettings::systemFileIsReadBeneathTheUsersOwn()
{
    // Neither file exists yet, so this pins the list of places looked in and their order, not
    // which files are found.
    QCOMPARE(AppSettings::systemFiles(), QStringList({systemFile(1), systemFile(2)}));
    write(systemFile(1), "; set up by the office\n[database]\ndriver=postgresql\n"
                         "host=db.office.lan   ; the server\nname=envelopes\nsslmode=require\n");
    // The name clashes with the first file and must lose to "envelopes", while the port stands
    // here alone and must still be found. Files are thus merged key by key: taking the first file
    // whole would miss 6543.
    write(systemFile(2), "[database]\nname=other\nport=6543\n");
    // No file of the user's own: the desk's settings, the first folder first.
    DatabaseChoice c = DatabaseChoice::fromSettings();
    QVERIFY2(c.problem.isEmpty(), qPrintable(c.problem));
    QVERIFY(c.isShared());
    QCOMPARE(c.host, QString("db.office.lan"));
    QCOMPARE(c.name, QString("envelopes"));
    QCOMPARE(c.port, 6543);
    QVERIFY(c.connectOptions().contains("sslmode=require"));

    // The user's own file wins where it names a key; a wrong value there is
    // reported against that file.
    write(AppPaths::settingsFile(), "[database]\ndriver=postgresql\nsslmode=sometimes\n");
    // The user's file has no host, so that still comes from xdg1, but its sslmode hides the valid
    // "require" beneath it and so causes the problem text.
    c = DatabaseChoice::fromSettings();
    QCOMPARE(c.host, QString("db.office.lan"));
    QVERIFY2(c.problem.startsWith(QStringLiteral("设置文件“%1”的 [database] 中 sslmode=sometimes "
                                                 "不是可用的值")
                                      .arg(QDir::toNativeSeparators(AppPaths::settingsFile()))),
             qPrintable(c.problem));

    // Writing never touches the system file.
    const QByteArray before = [&] {
        QFile f(systemFile(1));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // The system file holds this key too, so a write that went to the file the value came from
    // would show up in the byte comparison below.
    AppSettings::setValue("database/host", "desk.lan");
    QCOMPARE(AppSettings::value("database/host", ""), QString("desk.lan"));
    QFile f(systemFile(1));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
}

void TestAppSettings::writingKeepsCommentsAndForeignKeys()
{
    write(AppPaths::settingsFile(), "; written by the administrator\n"
                                    "[Web]\n"
                                    "MakerSite=https://maker.example/ ; keep me\n"
                                    "\n"
                                    "# the next section belongs to another tool\n"
                                    "[Other]\n"
                                    "Key=Value\n");
    // The value is replaced on its own line, and the remark after it goes with the old value;
    // comment lines of their own stay.
    AppSettings::setValue("Web/MakerSite", "https://new.example/");
    // A new key in a section that exists goes after its last key, before the blank line, so it
    // can't land under the comment for [Other].
    AppSettings::setValue("Web/NoticePage", "https://notice.example/");
    // The section is missing, so it is appended after a blank line. The value gets quotes because
    // a bare semicolon would start a comment and cut it to "Office".
    AppSettings::setValue("Printer/Type 3", "Office; 2nd floor");
    QFile file(AppPaths::settingsFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readAll()),
             QString("; written by the administrator\n"
                     "[Web]\n"
                     "MakerSite=https://new.example/\n"
                     "NoticePage=https://notice.example/\n"
                     "\n"
                     "# the next section belongs to another tool\n"
                     "[Other]\n"
                     "Key=Value\n"
                     "\n"
                     "[Printer]\n"
                     "Type 3=\"Office; 2nd floor\"\n"));
    QCOMPARE(AppSettings::makerSiteUrl(), QString("https://new.example/"));
    QCOMPARE(AppSettings::value("Printer/Type 3", ""), QString("Office; 2nd floor"));
}

void TestAppSettings::valuesRoundTripThroughQSettings_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("plain") << "EnvelopePDF";
    QTest::newRow("Chinese") << "办公室打印机";
    // Unquoted, the semicolon would start a comment and QSettings would split the text at the
    // comma into a list.
    QTest::newRow("comment sign and comma") << "a;b,c";
    QTest::newRow("quotes and backslash") << "say \"hi\" C:\\x";
    // Blanks at the ends survive only inside quotes, as INI readers trim a bare value.
    QTest::newRow("blanks around") << "  padded  ";
    QTest::newRow("empty") << "";
}

void TestAppSettings::valuesRoundTripThroughQSettings()
{
    QFETCH(QString, value);
    // What QSettings wrote (earlier versions) is read as it meant it...
    {
        // The inner block matters: QSettings writes its changes out at the latest when it is
        // destroyed, and IniFile must find them on disk.
        QSettings old(AppPaths::settingsFile(), QSettings::IniFormat);
        old.setValue("Printer/Old", value);
    }
    QCOMPARE(IniFile(AppPaths::settingsFile()).value("Printer/Old"), value);
    // ...and what the program writes now, QSettings reads back the same.
    AppSettings::setValue("Printer/New", value);
    QSettings now(AppPaths::settingsFile(), QSettings::IniFormat);
    QCOMPARE(now.value("Printer/New").toString(), value);
    // The fallback differs from all the rows' values, so the "empty" row shows that a stored empty
    // text is not taken for a missing key.
    QCOMPARE(AppSettings::value("Printer/New", "default"), value);
}

QTEST_MAIN(TestAppSettings)
#include "test_app_settings.moc"
