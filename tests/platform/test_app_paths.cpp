#include "1-platform/AppPaths.h"
#include "1-platform/AppSettings.h"
#include "2-db/DatabaseChoice.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Where the data and the settings go: beside a portable or existing
// installation, otherwise into the user's own folders, without moving anything.
class TestAppPaths : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void dataPlace_data();
    void dataPlace();
    void userSettingsStayOutOfTheProgramFolder();
    void sharedSettingsFillWhatTheUserLacks();

private:
    std::unique_ptr<QTemporaryDir> m_user;
    QString m_dataHome;
    QString m_configHome;
};

void TestAppPaths::init()
{
    m_user = std::make_unique<QTemporaryDir>();
    m_dataHome = m_user->path() + "/share";
    m_configHome = m_user->path() + "/config";
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dataHome));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_configHome));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(m_user->path() + "/etc-xdg"));
}

void TestAppPaths::dataPlace_data()
{
    QTest::addColumn<QStringList>("programFiles"); // folders end in "/"
    QTest::addColumn<bool>("beside");
    QTest::newRow("installed, no data yet") << QStringList{"Picture/"} << false;
    QTest::newRow("portable marker") << QStringList{"Picture/", "portable"} << true;
    QTest::newRow("existing data folder") << QStringList{"QelData/"} << true;
    // A file named like the data folder is not a data folder.
    QTest::newRow("QelData is a file") << QStringList{"QelData"} << false;
}

void TestAppPaths::dataPlace()
{
    QFETCH(QStringList, programFiles);
    QFETCH(bool, beside);
    QTemporaryDir program;
    for (const QString& name : programFiles) {
        if (name.endsWith('/'))
            QVERIFY(QDir(program.path()).mkpath(name));
        else
            QVERIFY(QFile(program.filePath(name)).open(QIODevice::WriteOnly));
    }
    AppPaths::locateData(program.path());
    QCOMPARE(AppPaths::appFolder(), program.path() + '/');
    QCOMPARE(AppPaths::pictureFolder(), program.path() + "/Picture/");
    QCOMPARE(AppPaths::dataBesideProgram(), beside);
    const QString root =
        beside ? QString(program.path() + '/') : QString(m_dataHome + "/envelope-printer/");
    QCOMPARE(AppPaths::dataRoot(), root);
    QCOMPARE(AppPaths::databaseFile(), root + "QelData/QelPostData.mdb");
    QCOMPARE(AppPaths::backupFolder(), root + "Backup/");
    QCOMPARE(AppPaths::settingsFile(),
             beside ? QString(root + "QelData/settings.ini")
                    : QString(m_configHome + "/envelope-printer/settings.ini"));
    // Deciding creates and moves nothing.
    QCOMPARE(QDir(program.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(),
             programFiles.size());
    QVERIFY(!QFileInfo::exists(m_dataHome));
}

void TestAppPaths::userSettingsStayOutOfTheProgramFolder()
{
    QTemporaryDir program;
    AppPaths::locateData(program.path());
    AppSettings::setValue("Help/Viewer", "firefox");
    QCOMPARE(AppSettings::helpViewer(), QString("firefox"));
    QVERIFY(QFile::exists(m_configHome + "/envelope-printer/settings.ini"));
    QVERIFY(QDir(program.path()).isEmpty());
    // The maintenance program, started from the same folder, finds the same.
    AppPaths::locateData(program.path() + '/');
    QCOMPARE(AppSettings::helpViewer(), QString("firefox"));
}

// The file an administrator puts in /etc/xdg for every desk: a shared
// database, the help viewer. A user's own file overrides it key by key.
void TestAppPaths::sharedSettingsFillWhatTheUserLacks()
{
    const QString shared = m_user->path() + "/etc-xdg/envelope-printer/settings.ini";
    QVERIFY(QDir().mkpath(QFileInfo(shared).path()));
    QFile file(shared);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[database]\ndriver=postgresql\nname=envelopes\nport=x\n[Help]\nViewer=okular\n");
    file.close();

    QTemporaryDir program;
    AppPaths::locateData(program.path());
    QCOMPARE(AppPaths::systemSettingsFiles(), QStringList{shared});
    QCOMPARE(AppSettings::value("database/name", {}), QString("envelopes"));
    QCOMPARE(AppSettings::helpViewer(), QString("okular"));
    // A message about a shared value names the shared file.
    QVERIFY2(DatabaseChoice::fromSettings().problem.contains(shared),
             qPrintable(DatabaseChoice::fromSettings().problem));

    AppSettings::setValue("Help/Viewer", "firefox");
    QCOMPARE(AppSettings::helpViewer(), QString("firefox"));
    QCOMPARE(AppSettings::value("database/name", {}), QString("envelopes"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("Viewer=okular")); // the user writes only their own file

    // A portable folder keeps to its own settings.
    QVERIFY(QFile(program.filePath("portable")).open(QIODevice::WriteOnly));
    AppPaths::locateData(program.path());
    QVERIFY(AppPaths::systemSettingsFiles().isEmpty());
    QCOMPARE(AppSettings::helpViewer(), QString());
}

QTEST_MAIN(TestAppPaths)
#include "test_app_paths.moc"
