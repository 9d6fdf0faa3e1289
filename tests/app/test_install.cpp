/*
 * Runs make, cmake and the built programs as child processes and judges them by exit code, printed
 * text and the files they leave behind. The macros QEL_BUILD_DIR, QEL_APP_DIR and QEL_SOURCE_DIR
 * say where the build and the sources are; installs go into temporary folders that vanish with the
 * test. The programs under test get a small environment made from nothing, whereas make and cmake
 * inherit the test's own. The class has no fields, so the build folder is what the tests share.
 */
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

// The program installed into a root-owned prefix starts for an ordinary user
// from any folder, with a database of that user's own; its program folder
// copied anywhere with a `portable` file keeps its data beside it. `make
// uninstall` takes away exactly what `make install` wrote, and root is never
// made to compile. Both programs answer --help and --version on a terminal.
class TestInstall : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void installedProgramStartsForAnOrdinaryUser();
    void copiedPortableFolderKeepsItsData();
    void uninstallLeavesThePrefixEmpty();
    void rootWithoutABuildIsToldToBuildFirst();
    void answersOnTheTerminal_data();
    void answersOnTheTerminal();
};

namespace {
// Creates each target folder before its files, because QFile::copy makes no folders. QFile::copy
// also refuses to overwrite, so `to` should be new or empty.
void copyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    for (const QFileInfo& info :
         QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = to + '/' + info.fileName();
        // A copied database would let the portable test pass without the program having made one.
        // The recursion comes through here too, so the names are skipped at every depth.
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
    // A QProcessEnvironment made this way is empty, so the child sees the five variables below and
    // nothing of the test's own session.
    QProcessEnvironment env;
    env.insert("HOME", home);
    env.insert("PATH", "/usr/local/bin:/usr/bin:/bin");
    env.insert("LANG", "C.UTF-8");
    // Qt's offscreen platform draws without a display, so the window can open on a machine that
    // has none.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QEL_REPORT_FIRST_WINDOW", "FrmLogin");
    p.setProcessEnvironment(env);
    // A file looked up relative to the working directory would be missed from here, so the program
    // has to find its own folder.
    p.setWorkingDirectory("/");
    // The command stays a list all the way, so a path with a blank such as `/usr local` is not
    // split.
    p.start(command.first(), command.mid(1));
    // A program that does not end by itself within 30 seconds is killed. The second wait lets it
    // go before its output is read, and the caller still gets whatever it had printed.
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
    }
    return p.readAllStandardOutput() + p.readAllStandardError();
}

// A folder owned by nobody, as a home is owned by its user.
bool giveToNobody(const QString& path)
{
    // execute gives the exit code, or a negative number when chown cannot start or crashes, so 0
    // alone counts as success.
    return QProcess::execute("chown", {"-R", "nobody:nogroup", path}) == 0;
}
} // namespace

void TestInstall::installedProgramStartsForAnOrdinaryUser()
{
    if (geteuid() != 0)
        QSKIP("installing into a root-owned prefix and changing user needs root");
    // QTemporaryDir makes its folder for the owner alone; without the chmod below, nobody could
    // not reach the installed program.
    QTemporaryDir root;
    // Everyone may read and enter the prefix, as /usr/local; only root writes there.
    QVERIFY(chmod(QFile::encodeName(root.path()).constData(), 0755) == 0);
    // The blank in the prefix shows up a path left unquoted in the install, the launchers or the
    // start.
    const QString prefix = root.path() + "/usr local";
    QProcess install;
    // cmake --install copies what QEL_BUILD_DIR already holds and compiles nothing, so the build
    // has to be finished before.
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
    // Guards the next check: if readelf failed and printed nothing, .symtab would be absent as
    // well.
    QVERIFY(headers.contains(".text"));
    QVERIFY2(!headers.contains(".symtab") && !headers.contains(".debug_"), headers.constData());
    for (const char* entry : {"envelope-printer", "envelope-maintenance"}) {
        QFile desktop(prefix + "/share/applications/" + entry + ".desktop");
        QVERIFY(desktop.open(QIODevice::ReadOnly));
        // The launcher has to carry the prefix given at install time, blank included.
        QVERIFY(desktop.readAll().contains(("Exec=" + prefix + "/bin/" + entry).toUtf8()));
    }

    QTemporaryDir home;
    // Root has just made this folder for itself, so it must change owner before the program can
    // write its data there.
    QVERIFY(giveToNobody(home.path()));
    // setpriv keeps the environment (runuser would set nobody's own HOME).
    const QByteArray output =
        startUntilLogin({"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups",
                         prefix + "/bin/envelope-printer"},
                        home.path());
    QVERIFY2(output.contains("first-window-shown FrmLogin"), output.constData());
    const QString data = home.path() + "/.local/share/envelope-printer/QelData/QelPostData.mdb";
    QVERIFY2(QFile::exists(data), output.constData());
    // 65534 is the usual id of nobody on Linux: the database was written by the reduced user and
    // not by root.
    QCOMPARE(QFileInfo(data).ownerId(), 65534u);
    // Neither the install nor the start may leave data beside the shared program.
    QVERIFY(!QFile::exists(folder + "/QelData"));
    QVERIFY(!QFile::exists(folder + "/Backup"));
}

void TestInstall::copiedPortableFolderKeepsItsData()
{
    QTemporaryDir somewhere;
    QTemporaryDir home;
    // Chinese characters and a blank together catch path handling that expects ASCII or splits at
    // blanks.
    const QString folder = somewhere.path() + "/信封 打印";
    copyFolder(QEL_APP_DIR, folder);
    // copyFolder leaves out a marker of the build folder, so the test writes its own. It stays
    // empty: being there is enough.
    QFile marker(folder + "/portable");
    QVERIFY(marker.open(QIODevice::WriteOnly));
    marker.close();
    const QByteArray output = startUntilLogin({folder + "/envelope-printer"}, home.path());
    QVERIFY2(output.contains("first-window-shown FrmLogin"), output.constData());
    QVERIFY(QFile::exists(folder + "/QelData/QelPostData.mdb"));
    // Data in the home would mean that the marker had been ignored.
    QVERIFY(!QFile::exists(home.path() + "/.local/share/envelope-printer"));
}

namespace {
struct MakeRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

// make in the source folder, on the test's build folder.
MakeRun make(const QStringList& arguments, const QString& buildDir = QEL_BUILD_DIR)
{
    QProcess p;
    // BUILD_DIR given on the command line wins over an assignment in the makefile, and -s keeps
    // make from echoing its commands into the captured output.
    p.start("make", QStringList{"-s", "-C", QEL_SOURCE_DIR, "BUILD_DIR=" + buildDir} + arguments);
    if (!p.waitForFinished(300000))
        p.kill();
    // Returns at once if make has ended; after a kill it waits until the process is gone, so that
    // the exit code and the output are final.
    p.waitForFinished();
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// Paths come back relative with a leading slash: below `/tmp/p`, `/tmp/p/bin/x` becomes `/bin/x`.
// Hidden and System bring in dot files and broken links, which a careless uninstall could leave.
// The iterator promises no order, so the list is sorted for comparing.
QStringList everythingBelow(const QString& folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found.append(it.next().mid(folder.size()));
    found.sort();
    return found;
}
} // namespace

void TestInstall::uninstallLeavesThePrefixEmpty()
{
    QTemporaryDir root;
    const QString prefix = root.path() + "/prefix";
    // This folder exists before the install, so the uninstall has to leave it standing along with
    // the foreign file.
    QVERIFY(QDir().mkpath(prefix + "/share/applications"));
    QFile other(prefix + "/share/applications/other.desktop"); // someone else's
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.close();

    MakeRun install = make({"install", "PREFIX=" + prefix});
    QVERIFY2(install.exitCode == 0, qPrintable(install.err));
    const QStringList installed = everythingBelow(prefix);
    for (const char* file :
         {"/bin/envelope-printer", "/bin/envelope-maintenance",
          "/share/applications/envelope-printer.desktop",
          "/share/applications/envelope-maintenance.desktop",
          "/share/icons/hicolor/48x48/apps/envelope-printer.png",
          "/share/man/man1/envelope-maintenance.1", "/share/doc/envelope-printer/copyright"})
        QVERIFY2(installed.contains(QString::fromUtf8(file)), file);
    // symLinkTarget gives an absolute path, so a relative link to the same program passes too.
    QCOMPARE(QFileInfo(prefix + "/bin/envelope-printer").symLinkTarget(),
             prefix + "/lib/envelope-printer/envelope-printer");

    // No PREFIX is given here: uninstall has to know the place from the install before it.
    MakeRun uninstall = make({"uninstall"});
    QVERIFY2(uninstall.exitCode == 0, qPrintable(uninstall.err));
    // The whole tree is compared, so a leftover empty folder fails as surely as a leftover file.
    QCOMPARE(everythingBelow(prefix),
             QStringList({"/share", "/share/applications", "/share/applications/other.desktop"}));
    // Nothing left to uninstall is said, not done.
    uninstall = make({"uninstall"});
    QVERIFY(uninstall.exitCode != 0);
    QVERIFY2(uninstall.err.contains("没有可卸载的"), qPrintable(uninstall.err));
}

void TestInstall::rootWithoutABuildIsToldToBuildFirst()
{
    if (geteuid() != 0)
        QSKIP("the refusal is root's");
    // An empty folder passed as BUILD_DIR plays the project that was never built.
    QTemporaryDir nothingBuilt;
    QTemporaryDir prefix;
    for (const char* target : {"install", "package"}) {
        const MakeRun run = make({target, "PREFIX=" + prefix.path()}, nothingBuilt.path());
        QVERIFY(run.exitCode != 0);
        QVERIFY2(run.err.contains("请先以普通用户运行 make build"), qPrintable(run.err));
        QVERIFY2(QDir(nothingBuilt.path()).isEmpty(), target); // not configured, not compiled
        QVERIFY(QDir(prefix.path()).isEmpty());
    }
}

// The columns `out` and `err` hold the beginning of each stream, not all of it; an empty one means
// the stream must stay silent.
void TestInstall::answersOnTheTerminal_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    for (const QString program : {"envelope-printer", "envelope-maintenance"}) {
        const QString usage = "用法：" + program + " [选项]\n";
        QTest::addRow("%s --help", qPrintable(program))
            << program << QStringList{"--help"} << 0 << usage << "";
        // The literals around QEL_VERSION are joined by the compiler, so the macro has to be a
        // string literal itself.
        QTest::addRow("%s --version", qPrintable(program))
            << program << QStringList{"--version"} << 0 << program + " " QEL_VERSION "\n"
            << "";
        QTest::addRow("%s --bogus", qPrintable(program))
            << program << QStringList{"--bogus"} << 2 << ""
            << program + "：未知选项“--bogus”。\n\n" + usage;
    }
    QTest::newRow("maintenance: a file alone")
        << "envelope-maintenance" << QStringList{"a.mdb"} << 2 << ""
        << "envelope-maintenance：多余的参数“a.mdb”。\n";
}

// With no display at all: a window, had one been opened, would end the
// program with Qt's complaint instead.
void TestInstall::answersOnTheTerminal()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QProcess p;
    QProcessEnvironment env;
    // DISPLAY and QT_QPA_PLATFORM are left out on purpose, and the UTF-8 locale goes with the
    // decoding of the Chinese output below.
    env.insert("PATH", "/usr/bin:/bin");
    env.insert("LANG", "C.UTF-8");
    p.setProcessEnvironment(env);
    p.start(QEL_APP_DIR "/" + program, arguments);
    QVERIFY(p.waitForFinished(30000));
    const QString stdOut = QString::fromUtf8(p.readAllStandardOutput());
    const QString stdErr = QString::fromUtf8(p.readAllStandardError());
    // Comes before the exit code, which has no meaning after a crash.
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QVERIFY2(p.exitCode() == exitCode, qPrintable(stdErr));
    // Every text starts with the empty string, so an expected silence needs a check of its own.
    QVERIFY2(out.isEmpty() ? stdOut.isEmpty() : stdOut.startsWith(out), qPrintable(stdOut));
    QVERIFY2(err.isEmpty() ? stdErr.isEmpty() : stdErr.startsWith(err), qPrintable(stdErr));
    if (arguments == QStringList{"--help"}) {
        // The row fixes only the first line of the help; these look for option lines further down.
        QVERIFY(stdOut.contains("  -v, --version\n"));
        if (program == "envelope-maintenance")
            QVERIFY(stdOut.contains("  --copy-from-server [文件]\n"));
    }
    if (arguments == QStringList{"--version"})
        QVERIFY(stdOut.contains("MIT 许可证"));
    if (exitCode == 2) // the help follows the complaint
        QVERIFY(stdErr.contains("  -h, --help\n"));
}

// The class with Q_OBJECT is defined in this .cpp, so its moc output is included below; without it
// the program would not link.
QTEST_MAIN(TestInstall)
#include "test_install.moc"
