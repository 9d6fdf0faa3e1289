/*
 * Builds the Debian package once, unpacks it into a temporary folder, and lets separate tests
 * examine the .deb or the unpacked tree. initTestCase sets the shared m_deb and m_root; Qt Test
 * runs it first and leaves out the other tests when it fails. The tests then only read these two,
 * so they do not depend on each other's order. Most tools go through run(), which turns a process
 * into an exit code and two texts, while processes that need an environment of their own are
 * started directly.
 */
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

// `make package` builds the Debian package from the build folder, as an
// administrator would; what it holds is checked with Debian's own tools, and
// the program in it starts for an ordinary user.
class TestPackage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void layoutAndModes();
    void dependsOnWhatIsLoadedAtRunTime();
    void metadataIsValid();
    void lintianFindsNoError();
    void extractedProgramStartsForAnOrdinaryUser();

private:
    QString m_deb;
    // Removes the unpacked tree when the test object is destroyed. m_root is a folder inside it,
    // so it is valid just as long.
    QTemporaryDir m_extracted;
    QString m_root; // the extracted package
};

namespace {
struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Blocks until the program ends or the timeout in milliseconds has passed. No shell is involved,
// so paths with spaces or special characters arrive unchanged.
Run run(const QString& program, const QStringList& arguments, int timeout = 120000)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(timeout))
        p.kill();
    // After a kill this waits for the process to be gone, so that the status and output read below
    // are final. For a process that has already ended it returns at once.
    p.waitForFinished();
    // A crashed or killed process gives -1, which no normal exit can give, since those lie between
    // 0 and 255.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// With a single field named, dpkg-deb prints the bare value without "Name:". The exit code is not
// looked at: a field that is absent gives an empty text, which fails the callers' checks.
QString field(const QString& deb, const char* name)
{
    return run("dpkg-deb", {"--field", deb, name}).out.trimmed();
}
} // namespace

void TestPackage::initTestCase()
{
    // -s keeps make from echoing its commands, since the path of the package is read from its
    // output. The limit is ten minutes instead of the usual two.
    const Run make =
        run("make", {"-s", "-C", QEL_SOURCE_DIR, "package", "BUILD_DIR=" QEL_BUILD_DIR}, 600000);
    QVERIFY2(make.exitCode == 0, qPrintable(make.err));
    // Only the last line counts as the path; whatever the build prints before it is ignored.
    m_deb = make.out.trimmed().section('\n', -1);
    const QString arch = run("dpkg", {"--print-architecture"}).out.trimmed();
    QCOMPARE(m_deb, QString(QEL_BUILD_DIR "/envelope-printer_" QEL_VERSION "_" + arch + ".deb"));
    QVERIFY(QFile::exists(m_deb));

    // Readable and enterable by everyone, as a system's / is.
    QVERIFY(chmod(QFile::encodeName(m_extracted.path()).constData(), 0755) == 0);
    // dpkg-deb creates this folder itself. QTemporaryDir makes the parent for its owner alone,
    // hence the chmod above: the last test enters the tree as another user.
    m_root = m_extracted.path() + "/root";
    const Run extract = run("dpkg-deb", {"--extract", m_deb, m_root});
    QVERIFY2(extract.exitCode == 0, qPrintable(extract.err));
}

// Every file below /usr where Debian and the desktops look for it, owned by
// root, with the modes of a package.
void TestPackage::layoutAndModes()
{
    const Run listing = run("dpkg-deb", {"--contents", m_deb});
    QVERIFY2(listing.exitCode == 0, qPrintable(listing.err));
    QHash<QString, QString> modes; // path → "-rw-r--r-- root/root" (and "-> target" for links)
    // Captures mode, owner, path and link target. The lazy path and the optional slash drop a
    // folder's trailing slash, so "./usr/lib/" gives "usr/lib" and "./" gives an empty path. A
    // path with a space does not match and fails the test.
    static const QRegularExpression line(R"(^(\S+) (\S+)\s+\d+ \S+ \S+ \./(\S*?)/?( -> \S+)?$)");
    for (const QString& text : listing.out.split('\n', Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch m = line.match(text);
        QVERIFY2(m.hasMatch(), qPrintable(text));
        QVERIFY2(m.captured(2) == "root/root", qPrintable(text));
        QVERIFY2(QStringList({"", "usr"}).contains(m.captured(3)) ||
                     m.captured(3).startsWith("usr/"),
                 qPrintable(text));
        // The fourth capture keeps its leading space, so a link is stored as "lrwxrwxrwx ->
        // ../lib/...", the form used in the expected table.
        modes.insert(m.captured(3), m.captured(1) + m.captured(4));
    }

    const QString program = "-rwxr-xr-x";
    const QString file = "-rw-r--r--";
    // The link targets are relative, so they also resolve inside the unpacked tree, where the last
    // test starts the program through usr/bin.
    QHash<QString, QString> expected{
        {"usr/lib/envelope-printer/envelope-printer", program},
        {"usr/lib/envelope-printer/envelope-maintenance", program},
        {"usr/lib/envelope-printer/Picture/C5.png", file},
        {"usr/lib/envelope-printer/envelope-pdf-pages.so", file},
        {"usr/bin/envelope-printer", "lrwxrwxrwx -> ../lib/envelope-printer/envelope-printer"},
        {"usr/bin/envelope-maintenance",
         "lrwxrwxrwx -> ../lib/envelope-printer/envelope-maintenance"},
        {"usr/share/applications/envelope-printer.desktop", file},
        {"usr/share/applications/envelope-maintenance.desktop", file},
        {"usr/share/icons/hicolor/scalable/apps/envelope-printer.svg", file},
        {"usr/share/man/man1/envelope-printer.1.gz", file},
        {"usr/share/man/man1/envelope-maintenance.1.gz", file},
        {"usr/share/doc/envelope-printer/copyright", file},
        {"usr/share/doc/envelope-printer/changelog.gz", file},
        {"usr/lib/envelope-printer", "drwxr-xr-x"}};
    // One arg() call fills both places of %1: 48 gives "48x48".
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        expected.insert(
            QString("usr/share/icons/hicolor/%1x%1/apps/envelope-printer.png").arg(size), file);
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QVERIFY2(modes.value(it.key()) == it.value(),
                 qPrintable(it.key() + ": " + modes.value(it.key(), "missing")));
    // Nothing else either: no file writable beyond its owner, no odd mode.
    for (auto it = modes.cbegin(); it != modes.cend(); ++it)
        QVERIFY2(QStringList({file, program, "drwxr-xr-x"}).contains(it.value()) ||
                     it.value().startsWith("lrwxrwxrwx -> "),
                 qPrintable(it.key() + " " + it.value()));

    // The PNGs are drawn at their size.
    QImage icon(m_root + "/usr/share/icons/hicolor/48x48/apps/envelope-printer.png");
    // An icon that is missing or unreadable fails here too, because a null QImage has the size
    // 0x0.
    QCOMPARE(icon.size(), QSize(48, 48));
    // The licence is named: the copyright file holds the MIT text.
    QFile copyright(m_root + "/usr/share/doc/envelope-printer/copyright");
    QVERIFY(copyright.open(QIODevice::ReadOnly));
    QVERIFY(copyright.readAll().contains("Permission is hereby granted, free of charge"));
}

// What dpkg-shlibdeps finds in the programs, and what they load later.
void TestPackage::dependsOnWhatIsLoadedAtRunTime()
{
    const QString depends = field(m_deb, "Depends");
    // The pattern wants a whole package name: after the start or ", ", and before a version, a
    // comma, an alternative or the end. So "libcups2" is not found in "libcups2t64", and a package
    // named only as the second alternative does not count.
    for (const char* package : {"libqt6widgets6", "libqt6pdf6", "libsodium23", "libcups2",
                                "libgsf-1-114", "libxlsxwriter4", "libpq5", "libqt6sql6-sqlite",
                                "libqt6sql6-psql", "qt6-translations-l10n", "fonts-noto-cjk"})
        QVERIFY2(QRegularExpression(QString(R"((^|, )%1( \(|,|$| \|))").arg(package))
                     .match(depends)
                     .hasMatch(),
                 qPrintable(QString(package) + " not in: " + depends));
    QVERIFY(field(m_deb, "Recommends").contains("fcitx5-frontend-qt6"));
    QCOMPARE(field(m_deb, "Package"), QString("envelope-printer"));
    QCOMPARE(field(m_deb, "Version"), QString(QEL_VERSION));
}

void TestPackage::metadataIsValid()
{
    for (const char* entry : {"envelope-printer", "envelope-maintenance"}) {
        const QString path = m_root + "/usr/share/applications/" + entry + ".desktop";
        const Run validate = run("desktop-file-validate", {path});
        // The validator can print warnings and still exit with 0, so its output must be empty as
        // well.
        QVERIFY2(validate.exitCode == 0 && validate.out.isEmpty(), qPrintable(validate.out));
        QFile desktop(path);
        QVERIFY(desktop.open(QIODevice::ReadOnly));
        // The line breaks on both sides pin the whole line: an argument after the program, or a
        // TryExec line alone, would not match.
        QVERIFY(
            desktop.readAll().contains(QByteArray("\nExec=/usr/bin/" + QByteArray(entry) + "\n")));
    }
    // One metainfo file, named by the component id it holds.
    const QStringList metainfos =
        QDir(m_root + "/usr/share/metainfo").entryList({"*.metainfo.xml"}, QDir::Files);
    // Must come before first(), which may not be called on an empty list.
    QCOMPARE(metainfos.size(), 1);
    const QString metainfo = m_root + "/usr/share/metainfo/" + metainfos.first();
    // --no-net keeps the result independent of a network, as the addresses in the file are not
    // fetched.
    const Run validate = run("appstreamcli", {"validate", "--no-net", "--pedantic", metainfo});
    QVERIFY2(validate.exitCode == 0, qPrintable(validate.out + validate.err));
    QFile file(metainfo);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(file.readAll());
    for (const QString& wanted :
         {QString("<name xml:lang=\"zh-CN\">信封打印</name>"),
          QString("<summary xml:lang=\"zh-CN\">填写并打印标准中式信封</summary>"),
          QString("<project_license>MIT</project_license>"),
          QString("<id>" + metainfos.first().chopped(int(strlen(".metainfo.xml"))) + "</id>"),
          QString("<release version=\"" QEL_VERSION "\""), QString("<screenshot type=\"default\">"),
          QString("<launchable type=\"desktop-id\">envelope-printer.desktop</launchable>")})
        QVERIFY2(xml.contains(wanted), qPrintable(wanted));
    // The manual pages read without a complaint from man.
    for (const char* page : {"envelope-printer", "envelope-maintenance"}) {
        QProcess man;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("MANWIDTH", "80");
        man.setProcessEnvironment(env);
        // -l reads the page from a file instead of the manual path, and -Z stops after formatting,
        // where the warnings arise. The fixed MANWIDTH keeps line-breaking warnings independent of
        // the terminal.
        man.start("man", {"--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z",
                          m_root + "/usr/share/man/man1/" + page + ".1.gz"});
        QVERIFY(man.waitForFinished(30000));
        QCOMPARE(man.exitCode(), 0);
        const QByteArray warnings = man.readAllStandardError();
        QVERIFY2(warnings.isEmpty(), warnings.constData());
    }
}

void TestPackage::lintianFindsNoError()
{
    const Run lintian = run("lintian", {"--tag-display-limit", "0", m_deb}, 600000);
    // Lintian also exits with a nonzero code for what it finds, so any normal end is accepted here
    // and the tags decide below.
    QVERIFY2(lintian.exitCode >= 0, qPrintable(lintian.err));
    // Only lines tagged "E: " fail the test; warnings pass, but a failure shows the whole output.
    const QStringList errors = lintian.out.split('\n').filter(QRegularExpression("^E: "));
    QVERIFY2(errors.isEmpty(), qPrintable(lintian.out));
}

// Run from where the package put it, by a user who owns nothing there.
void TestPackage::extractedProgramStartsForAnOrdinaryUser()
{
    if (geteuid() != 0)
        QSKIP("changing to an ordinary user needs root");
    QTemporaryDir home;
    // The folder belongs to the user running the tests, so without this the program could not
    // write to its own HOME.
    QVERIFY(QProcess::execute("chown", {"-R", "nobody:nogroup", home.path()}) == 0);
    QProcess p;
    // Starts empty instead of copying the environment of the tests, so no display or data folder
    // set there reaches the program.
    QProcessEnvironment env;
    env.insert("HOME", home.path());
    env.insert("PATH", "/usr/bin:/bin");
    env.insert("LANG", "C.UTF-8");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QEL_REPORT_FIRST_WINDOW", "FrmLogin");
    p.setProcessEnvironment(env);
    p.setWorkingDirectory("/");
    // setpriv replaces itself with the program, so the process killed after a time-out is the
    // program itself. --clear-groups drops the supplementary groups, which would otherwise remain
    // root's.
    p.start("/usr/bin/setpriv", {"--reuid=nobody", "--regid=nogroup", "--clear-groups",
                                 m_root + "/usr/bin/envelope-printer"});
    if (!p.waitForFinished(30000))
        p.kill();
    p.waitForFinished();
    const QByteArray output = p.readAllStandardOutput() + p.readAllStandardError();
    QVERIFY2(output.contains("first-window-shown FrmLogin"), output.constData());
    QVERIFY(QFile::exists(home.path() + "/.local/share/envelope-printer/QelData/QelPostData.mdb"));
    // The data went below HOME, so nothing may have appeared beside the installed program.
    QVERIFY(!QFile::exists(m_root + "/usr/lib/envelope-printer/QelData"));
}

QTEST_MAIN(TestPackage)
#include "test_package.moc"
