#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

// The program installed into a root-owned prefix starts for an ordinary user
// from any folder, with a database of that user's own; its program folder
// copied anywhere with a `portable` file keeps its data beside it.
class TestInstall : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void installedProgramStartsForAnOrdinaryUser();
    void copiedPortableFolderKeepsItsData();
};

namespace {
void copyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    for (const QFileInfo& info :
         QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = to + '/' + info.fileName();
        if (info.fileName() == "QelData" || info.fileName() == "Backup" ||
            info.fileName() == "portable")
            continue; // data and marker of the build folder
        if (info.isDir())
            copyFolder(info.filePath(), target);
        else
            QFile::copy(info.filePath(), target);
    }
}

// Starts program with only the environment a desktop session gives, and
// returns what it printed.
QByteArray startUntilLogin(const QStringList& command, const QString& home)
{
    QProcess p;
    QProcessEnvironment env;
    env.insert("HOME", home);
    env.insert("PATH", "/usr/local/bin:/usr/bin:/bin");
    env.insert("LANG", "C.UTF-8");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QEL_REPORT_FIRST_WINDOW", "FrmLogin");
    p.setProcessEnvironment(env);
    p.setWorkingDirectory("/");
    p.start(command.first(), command.mid(1));
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
    }
    return p.readAllStandardOutput() + p.readAllStandardError();
}

// A folder owned by nobody, as a home is owned by its user.
bool giveToNobody(const QString& path)
{
    return QProcess::execute("chown", {"-R", "nobody:nogroup", path}) == 0;
}
} // namespace

void TestInstall::installedProgramStartsForAnOrdinaryUser()
{
    if (geteuid() != 0)
        QSKIP("installing into a root-owned prefix and changing user needs root");
    QTemporaryDir root;
    // Everyone may read and enter the prefix, as /usr/local; only root writes there.
    QVERIFY(chmod(QFile::encodeName(root.path()).constData(), 0755) == 0);
    const QString prefix = root.path() + "/usr local";
    QProcess install;
    install.start("cmake", {"--install", QEL_BUILD_DIR, "--prefix", prefix, "--strip"});
    QVERIFY(install.waitForFinished(120000));
    QVERIFY2(install.exitCode() == 0, install.readAllStandardError().constData());

    const QString folder = prefix + "/lib/envelope-printer";
    for (const char* file :
         {"lib/envelope-printer/envelope-printer", "lib/envelope-printer/envelope-maintenance",
          "lib/envelope-printer/Picture/DL.png", "bin/envelope-printer", "bin/envelope-maintenance",
          "share/icons/hicolor/scalable/apps/envelope-printer.svg"})
        QVERIFY2(QFile::exists(prefix + '/' + QString::fromUtf8(file)), file);
    // Stripped: the program alone, without the symbol table and debugging
    // sections of the build (whatever the build type).
    QProcess sections;
    sections.start("readelf", {"--section-headers", "--wide", folder + "/envelope-printer"});
    QVERIFY(sections.waitForFinished(30000));
    const QByteArray headers = sections.readAllStandardOutput();
    QVERIFY(headers.contains(".text"));
    QVERIFY2(!headers.contains(".symtab") && !headers.contains(".debug_"), headers.constData());
    for (const char* entry : {"envelope-printer", "envelope-maintenance"}) {
        QFile desktop(prefix + "/share/applications/" + entry + ".desktop");
        QVERIFY(desktop.open(QIODevice::ReadOnly));
        QVERIFY(desktop.readAll().contains(("Exec=" + prefix + "/bin/" + entry).toUtf8()));
    }

    QTemporaryDir home;
    QVERIFY(giveToNobody(home.path()));
    // setpriv keeps the environment (runuser would set nobody's own HOME).
    const QByteArray output =
        startUntilLogin({"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups",
                         prefix + "/bin/envelope-printer"},
                        home.path());
    QVERIFY2(output.contains("first-window-shown FrmLogin"), output.constData());
    const QString data = home.path() + "/.local/share/envelope-printer/QelData/QelPostData.mdb";
    QVERIFY2(QFile::exists(data), output.constData());
    QCOMPARE(QFileInfo(data).ownerId(), 65534u);
    QVERIFY(!QFile::exists(folder + "/QelData"));
    QVERIFY(!QFile::exists(folder + "/Backup"));
}

void TestInstall::copiedPortableFolderKeepsItsData()
{
    QTemporaryDir somewhere;
    QTemporaryDir home;
    const QString folder = somewhere.path() + "/信封 打印";
    copyFolder(QEL_APP_DIR, folder);
    QFile marker(folder + "/portable");
    QVERIFY(marker.open(QIODevice::WriteOnly));
    marker.close();
    const QByteArray output = startUntilLogin({folder + "/envelope-printer"}, home.path());
    QVERIFY2(output.contains("first-window-shown FrmLogin"), output.constData());
    QVERIFY(QFile::exists(folder + "/QelData/QelPostData.mdb"));
    QVERIFY(!QFile::exists(home.path() + "/.local/share/envelope-printer"));
}

QTEST_MAIN(TestInstall)
#include "test_install.moc"
