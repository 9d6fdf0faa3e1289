#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The program installed into a prefix, and its program folder copied
// anywhere, start and show their first window with a new database of their own.
class TestInstall : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void installedProgramStarts();
    void copiedProgramFolderStarts();

private:
    static bool startsAndShowsAWindow(const QString& folder);
};

namespace {
void copyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    for (const QFileInfo& info :
         QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = to + '/' + info.fileName();
        if (info.fileName() == "QelData" || info.fileName() == "Backup")
            continue; // data of the build folder's own runs
        if (info.isDir())
            copyFolder(info.filePath(), target);
        else
            QFile::copy(info.filePath(), target);
    }
}
} // namespace

bool TestInstall::startsAndShowsAWindow(const QString& folder)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QEL_REPORT_FIRST_WINDOW", "1");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(QDir::tempPath());
    p.start(folder + "/envelope-printer", {});
    if (!p.waitForFinished(30000)) {
        p.kill();
        return false;
    }
    // The run that reports its first window and ends leaves no lock behind.
    const QStringList locks =
        QDir(folder + "/QelData").entryList({"inuse-*.lock"}, QDir::Files | QDir::Hidden);
    return p.readAllStandardOutput().contains("first-window-shown")
           && QFile::exists(folder + "/QelData/QelPostData.mdb") && locks.isEmpty();
}

void TestInstall::installedProgramStarts()
{
    QTemporaryDir prefix;
    QProcess install;
    install.start("cmake", {"--install", QEL_BUILD_DIR, "--prefix", prefix.path()});
    QVERIFY(install.waitForFinished(120000));
    QVERIFY2(install.exitCode() == 0, install.readAllStandardError().constData());
    const QString folder = prefix.path() + "/lib/envelope-printer";
    for (const char* file : {"envelope-printer", "envelope-maintenance", "Picture/DL.png",
                             "Help/首次操作步骤.chm", "精简免费版说明.chm"})
        QVERIFY2(QFile::exists(folder + '/' + QString::fromUtf8(file)), file);
    QFile desktop(prefix.path() + "/share/applications/envelope-printer.desktop");
    QVERIFY(desktop.open(QIODevice::ReadOnly));
    QVERIFY(desktop.readAll().contains(("Exec=" + folder + "/envelope-printer").toUtf8()));
    QVERIFY(QFile::exists(prefix.path() + "/share/icons/hicolor/scalable/apps/envelope-printer.svg"));
    QVERIFY(startsAndShowsAWindow(folder));
}

void TestInstall::copiedProgramFolderStarts()
{
    QTemporaryDir somewhere;
    const QString folder = somewhere.path() + "/信封 打印";
    copyFolder(QEL_APP_DIR, folder);
    QVERIFY(startsAndShowsAWindow(folder));
}

QTEST_MAIN(TestInstall)
#include "test_install.moc"
