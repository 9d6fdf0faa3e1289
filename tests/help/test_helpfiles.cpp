#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The compiled help files lie where the help window and the main window look
// for them, and each opens as a real compiled-help file with its page inside.
class TestHelpFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void helpFileOpens_data();
    void helpFileOpens();
};

void TestHelpFiles::helpFileOpens_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("text");
    QTest::newRow("first use") << "Help/首次操作步骤.chm" << "内置用户 Admin";
    QTest::newRow("calibrate") << "Help/打不准如何调.chm" << "票据整体左移";
    QTest::newRow("no sender") << "Help/如何设置不打印.chm" << "不打印";
    QTest::newRow("wrap") << "Help/如何换行打印.chm" << "换行打印";
    QTest::newRow("postal code") << "Help/如何录入邮编.chm" << "从最后一个方框开始连续输入";
    QTest::newRow("direction") << "Help/如何更改打印方向.chm" << "纵向打印";
    QTest::newRow("garbled") << "Help/输入显示乱码.chm" << "乱码";
    QTest::newRow("edition notes") << "精简免费版说明.chm" << "B6、C4、C5、C6、DL、ZL";
}

void TestHelpFiles::helpFileOpens()
{
    QFETCH(QString, file);
    QFETCH(QString, text);
    const QString path = QStringLiteral(QEL_APP_DIR "/") + file;
    QVERIFY2(QFile::exists(path), qPrintable(path));
    QTemporaryDir dir;
    const QString page = dir.filePath("index.html");
    QProcess chmls;
    chmls.start("chmls", {"extract", path, "/index.html", page});
    QVERIFY(chmls.waitForFinished(30000));
    QFile f(page);
    QVERIFY2(f.open(QIODevice::ReadOnly), "the page could not be extracted from the help file");
    QVERIFY(QString::fromUtf8(f.readAll()).contains(text));
}

QTEST_MAIN(TestHelpFiles)
#include "test_helpfiles.moc"
