#include "2-db/Database.h"
#include "6-addressbook/BatchQueue.h"
#include "6-envelope/BatchPrintRun.h"
#include "6-envelope/LayoutLoader.h"
#include "6-envelope/LayoutWorkingCopy.h"
#include "6-envelope/PdfFileCommit.h"
#include "support/EnvelopeData.h"
#include "support/PdfText.h"
#include "support/TestAppFolder.h"
#include "support/TestServices.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

// A batch printed to one PDF file: a real process killed at each step of the
// file's commit leaves either the complete file with its envelopes done, or
// the earlier file untouched with every envelope still queued; never both,
// never a broken file under the chosen name.
namespace {
constexpr int kCount = 8;
const QByteArray kEarlierFile = "%PDF-1.4 the earlier batch\n%%EOF\n";

void queueRecipients(int count)
{
    for (int i = 1; i <= count; ++i)
        addRecipient(QStringLiteral("单位%1").arg(i), QStringLiteral("收信人%1").arg(i),
                     QStringLiteral("北京市东城区测试路%1号").arg(i), QStringLiteral("100010"));
    QList<int> fids;
    QSqlQuery q(Database::SharedConnection());
    q.exec(QStringLiteral("SELECT FID FROM Qel_ZuziZozoClientList ORDER BY FID"));
    while (q.next())
        fids << q.value(0).toInt();
    BatchQueue::Added added;
    BatchQueue::addRecipients(fids, &added);
}

QByteArray contentsOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int queued()
{
    return queryValue("SELECT COUNT(*) FROM Qel_MorvastelAll").toInt();
}

int inHistory()
{
    return queryValue("SELECT COUNT(*) FROM Qel_ZuziZozoSave").toInt();
}
} // namespace

class TestBatchPdfFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void killedAtEachStepLeavesFileOrQueue_data();
    void killedAtEachStepLeavesFileOrQueue();
    void fullDiskLeavesNothingAndKeepsTheQueue();

private:
    std::unique_ptr<TestAppFolder> m_app;
};

void TestBatchPdfFile::init()
{
    m_app = std::make_unique<TestAppFolder>();
    QVERIFY(m_app->openDatabase());
    QVERIFY(markOperatorLoggedIn());
    queueRecipients(kCount);
}

void TestBatchPdfFile::cleanup()
{
    m_app.reset();
}

void TestBatchPdfFile::killedAtEachStepLeavesFileOrQueue_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<bool>("fileDone"); // after the next start
    QTest::newRow("journal written, no page yet") << "started" << false;
    QTest::newRow("file complete, envelopes still queued") << "pages-written" << false;
    QTest::newRow("file complete and recorded") << "recorded" << false;
    QTest::newRow("queue change committed, file not renamed") << "committed" << true;
    QTest::newRow("file renamed, journal left") << "published" << true;
    QTest::newRow("not killed") << "none" << true;
}

void TestBatchPdfFile::killedAtEachStepLeavesFileOrQueue()
{
    QFETCH(QString, step);
    QFETCH(bool, fileDone);
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("批量.pdf"));
    {
        QFile earlier(pdf);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write(kEarlierFile);
    }
    Database::close();
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QStringLiteral(BATCH_PDF_CHILD),
                {m_app->path(), QString::number(kDlType), pdf, step});
    QVERIFY(child.waitForFinished(120000));
    if (step == QStringLiteral("none")) {
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
    } else {
        QCOMPARE(child.exitStatus(), QProcess::CrashExit); // killed
    }

    // The next start settles what the killed run left.
    QString error;
    QVERIFY2(Database::open(m_app->databaseFile(), &error), qPrintable(error));
    BatchPrintRun::recoverUnfinishedPdf();

    if (fileDone) {
        QCOMPARE(readPdfWords(pdf).size(), kCount);
        QCOMPARE(queued(), 0);
        QCOMPARE(inHistory(), kCount);
    } else {
        QCOMPARE(contentsOf(pdf), kEarlierFile);
        QCOMPARE(queued(), kCount);
        QCOMPARE(inHistory(), 0);
    }
    // Nothing else is left beside the file or in the data folder.
    QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("批量.pdf")});
    QVERIFY(!QFile::exists(PdfFileCommit::journalPath()));
}

// A real full disk: the target folder is a tiny tmpfs mounted in a private
// mount namespace, so the part file runs out of space half-way.
void TestBatchPdfFile::fullDiskLeavesNothingAndKeepsTheQueue()
{
    if (QProcess::execute(QStringLiteral("unshare"),
                          {QStringLiteral("-rm"), QStringLiteral("true")}) != 0)
        QSKIP("no private mount namespace on this machine");
    QTemporaryDir out;
    Database::close();
    const QString script = QStringLiteral("mount -t tmpfs -o size=16k tmpfs \"$1\" || exit 90\n"
                                          "\"$2\" \"$3\" \"$4\" \"$1/批量.pdf\" none\n"
                                          "rc=$?\n"
                                          "ls -A \"$1\"\n"
                                          "exit $rc\n");
    QProcess child;
    child.start(QStringLiteral("unshare"),
                {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"), script,
                 QStringLiteral("sh"), out.path(), QStringLiteral(BATCH_PDF_CHILD), m_app->path(),
                 QString::number(kDlType)});
    QVERIFY(child.waitForFinished(120000));
    const QString said = QString::fromUtf8(child.readAllStandardError());
    const QString leftBehind = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 6); // the run failed and said why
    QVERIFY2(said.contains(PdfFileCommit::diskFullMessage()), qPrintable(said));
    QCOMPARE(leftBehind, QString()); // no part file, no broken PDF

    QString error;
    QVERIFY2(Database::open(m_app->databaseFile(), &error), qPrintable(error));
    BatchPrintRun::recoverUnfinishedPdf();
    QCOMPARE(queued(), kCount);
    QCOMPARE(inHistory(), 0);
    QVERIFY(!QFile::exists(PdfFileCommit::journalPath()));
}

QTEST_MAIN(TestBatchPdfFile)
#include "test_batch_pdf_file.moc"
