// The searches as a processor without SSE2 (arm64, loongarch64) runs them:
// the text column index and its tests built once more with the plain C++
// scan (QEL_PORTABLE_SCAN; tests/CMakeLists.txt builds portable_scan_tests)
// must pass, with no SSE2 code in them.
#include <QProcess>
#include <QtTest>

class TestPortableScan : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void indexPassesItsTestsWithThePlainScan();
};

void TestPortableScan::indexPassesItsTestsWithThePlainScan()
{
    QProcess tests;
    tests.setProcessChannelMode(QProcess::MergedChannels);
    tests.start(QStringLiteral(PORTABLE_SCAN_TESTS), {});
    QVERIFY2(tests.waitForFinished(300000), qPrintable(tests.errorString()));
    const QString output = QString::fromUtf8(tests.readAll());
    QVERIFY2(tests.exitStatus() == QProcess::NormalExit && tests.exitCode() == 0,
             qPrintable(output));
    QVERIFY2(output.contains(QLatin1String("everyScanFindsEveryOccurrence(plain)")),
             qPrintable(output));
    // Built without SSE2: the index's own scan is the plain one.
    QVERIFY2(!output.contains(QLatin1String("(sse2)")), qPrintable(output));
    QVERIFY2(output.contains(QLatin1String(" 0 failed")), qPrintable(output));
}

QTEST_GUILESS_MAIN(TestPortableScan)
#include "test_portable_scan.moc"
