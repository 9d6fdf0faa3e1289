// The include check that keeps the layers apart (cmake/CheckLayerIncludes.cmake,
// run for every layer library before it compiles): it must fail on every
// forbidden form of include and pass the allowed ones. Each case writes one
// file of a components-layer library into a small source tree and runs the
// check on it the way the build does.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TestIncludeCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void includeIsCheckedByItsFolder_data();
    void includeIsCheckedByItsFolder();
    void everyForbiddenIncludeIsListed();

private:
    struct Run
    {
        bool passed = false;
        // The script's messages, or a short text of check() itself when the run gave no usable
        // result.
        QString output;
    };
    // Runs the check on 3-components/Part.cpp with the given text, for a
    // layer that may use 1-platform, 2-db and 3-components.
    Run check(const QByteArray& source);
};

// Builds the source tree in a temporary folder, runs the script on Part.cpp alone and reports
// success only if exit code and stamp file agree.
TestIncludeCheck::Run TestIncludeCheck::check(const QByteArray& source)
{
    QTemporaryDir dir;
    const QDir root(dir.path());
    for (const char* header :
         {"src/1-platform/Paths.h", "src/2-db/Database.h", "src/3-components/Helper.h",
          "src/6-envelope/ui/FrmPost.h", "src/7-app/ui/Navigator.h"}) {
        root.mkpath(QFileInfo(root.filePath(header)).path());
        // Opening for writing creates an empty file, and the temporary QFile closes it at once.
        // Only the headers' places matter, not their content.
        QFile(root.filePath(header)).open(QIODevice::WriteOnly);
    }
    QFile part(root.filePath("src/3-components/Part.cpp"));
    part.open(QIODevice::WriteOnly);
    part.write(source);
    part.close();
    QFile list(root.filePath("components.files"));
    list.open(QIODevice::WriteOnly);
    list.write(part.fileName().toUtf8() + "\n");
    list.close();

    QProcess cmake;
    // CMake writes its errors to standard error; merged, they end up in the output the tests
    // search.
    cmake.setProcessChannelMode(QProcess::MergedChannels);
    // CMake needs the -D definitions before -P, otherwise the script does not see them.
    cmake.start(QStringLiteral(CMAKE_COMMAND),
                {"-DLAYER=components", "-DFILES_LIST=" + list.fileName(),
                 "-DALLOWED=1-platform,2-db,3-components", "-DSOURCE_DIR=" + root.filePath("src"),
                 "-DSTAMP=" + root.filePath("components.checked"), "-P",
                 QStringLiteral(QEL_SOURCE_DIR "/cmake/CheckLayerIncludes.cmake")});
    if (!cmake.waitForFinished(60000))
        return {false, QStringLiteral("cmake did not finish")};
    const bool stamped = QFile::exists(root.filePath("components.checked"));
    const bool passed = cmake.exitStatus() == QProcess::NormalExit && cmake.exitCode() == 0;
    // A stamp left by a failed check would let a build take the layer as checked. Such a run
    // counts as not passed, and its text lacks the messages that forbidden cases require, so those
    // fail too.
    if (passed != stamped)
        return {false, QStringLiteral("exit code and stamp disagree")};
    return {passed, QString::fromUtf8(cmake.readAll())};
}

void TestIncludeCheck::includeIsCheckedByItsFolder_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("own layer") << QByteArray("#include \"3-components/Helper.h\"") << true;
    QTest::newRow("layer below") << QByteArray("#include \"2-db/Database.h\"") << true;
    QTest::newRow("bottom layer") << QByteArray("#include \"1-platform/Paths.h\"") << true;
    QTest::newRow("Qt header") << QByteArray("#include <QString>") << true;
    QTest::newRow("standard header") << QByteArray("#include <vector>") << true;
    // Neither moc file exists in the tree, so these names have to be accepted by their form.
    QTest::newRow("moc output") << QByteArray("#include \"Part.moc\"") << true;
    QTest::newRow("moc source") << QByteArray("#include \"moc_Part.cpp\"") << true;
    QTest::newRow("file next to it") << QByteArray("#include \"Helper.h\"") << true;
    QTest::newRow("a feature above") << QByteArray("#include \"6-envelope/ui/FrmPost.h\"") << false;
    QTest::newRow("the app layer") << QByteArray("#include \"7-app/ui/Navigator.h\"") << false;
    QTest::newRow("spaced directive")
        << QByteArray("  #  include   \"7-app/ui/Navigator.h\"") << false;
    QTest::newRow("angle include of ours")
        << QByteArray("#include <6-envelope/ui/FrmPost.h>") << false;
    // Database.h exists, but under 2-db, whereas Helper.h above lies beside Part.cpp. A name
    // without a folder is allowed only in the second situation.
    QTest::newRow("no folder, not next to it") << QByteArray("#include \"Database.h\"") << false;
    QTest::newRow("no folder, found nowhere") << QByteArray("#include \"FrmPost.h\"") << false;
    QTest::newRow("relative path up")
        << QByteArray("#include \"../6-envelope/ui/FrmPost.h\"") << false;
}

void TestIncludeCheck::includeIsCheckedByItsFolder()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, allowed);
    const Run run = check("// a file of the components layer\n" + line + "\n\nint part();\n");
    QVERIFY2(run.passed == allowed, qPrintable(run.output));
    // A result of "not passed" alone could come from a timeout or a broken script; the expected
    // messages show that the include was the reason.
    if (!allowed) {
        QVERIFY2(run.output.contains("Layer components may include only from: 1-platform 2-db "
                                     "3-components"),
                 qPrintable(run.output));
        QVERIFY2(run.output.contains("3-components/Part.cpp includes"), qPrintable(run.output));
    }
}

void TestIncludeCheck::everyForbiddenIncludeIsListed()
{
    // Three of the five includes are forbidden, and one run must report them all instead of
    // stopping at the first.
    const Run run = check("#include \"2-db/Database.h\"\n"
                          "#include \"6-envelope/ui/FrmPost.h\"\n"
                          "#include <QString>\n"
                          "#include <7-app/ui/Navigator.h>\n"
                          "#include \"Database.h\"\n");
    QVERIFY(!run.passed);
    QVERIFY2(run.output.contains("Part.cpp includes \"6-envelope/ui/FrmPost.h\""),
             qPrintable(run.output));
    QVERIFY2(run.output.contains("Part.cpp includes <7-app/ui/Navigator.h>"),
             qPrintable(run.output));
    QVERIFY2(
        run.output.contains("Part.cpp includes \"Database.h\": name the header with its folder"),
        qPrintable(run.output));
    // The allowed include must not be reported. The search text has the folder in it, so the
    // complaint about plain "Database.h" does not match, nor does the list of allowed layers,
    // where a blank follows 2-db.
    QVERIFY2(!run.output.contains("2-db/Database.h"), qPrintable(run.output));
}

// The test needs no windows, so it runs on a QCoreApplication and works without a display.
QTEST_GUILESS_MAIN(TestIncludeCheck)
#include "test_include_check.moc"
