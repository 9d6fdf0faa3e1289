// An older book gets its contains-index when first opened by this version:
// a large one tells the clerk what is happening and how far it has come.
#include "1-platform/WorkProgress.h"
#include "2-db/ContainsIndex.h"
#include "2-db/Database.h"
#include "support/ContainsIndexRows.h"
#include "support/TestAppFolder.h"

#include <QSqlQuery>
#include <QtTest>
#include <algorithm>

class TestContainsIndexBuild : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void olderBookGetsItsIndex_data();
    void olderBookGetsItsIndex();
};

namespace {
class RecordingProgress : public WorkProgressBackend
{
public:
    QString text;
    qint64 total = -1;
    QList<qint64> steps;
    int ended = 0;
    void begin(const QString& t, qint64 n) override
    {
        text = t;
        total = n;
    }
    void step(qint64 done) override { steps << done; }
    void end() override { ++ended; }
};
} // namespace

void TestContainsIndexBuild::olderBookGetsItsIndex_data()
{
    QTest::addColumn<int>("lastFid");
    QTest::addColumn<bool>("shown");
    // The FIDs, not the number of rows, measure the work: a few rows far apart.
    QTest::newRow("large book: progress") << 65001 << true;
    QTest::newRow("small book: done at once") << 20000 << false;
}

void TestContainsIndexBuild::olderBookGetsItsIndex()
{
    QFETCH(int, lastFid);
    QFETCH(bool, shown);
    TestAppFolder app;
    QVERIFY(app.openDatabase());
    // As an earlier version left it: the rows, no index.
    const QString t = ContainsIndex::table();
    for (const char* trigger : {"_Insert", "_Update", "_Delete"})
        QVERIFY(execSql(QStringLiteral("DROP TRIGGER %1%2").arg(t, QLatin1String(trigger))));
    QVERIFY(execSql(QStringLiteral("DROP TABLE %1").arg(t)));
    QList<int> fids; // each slice's ends, up to the last
    for (int fid : {1, 19999, 20000, 20001, 40000, 40001, lastFid})
        if (fid <= lastFid && !fids.contains(fid))
            fids << fid;
    for (int fid : fids)
        QVERIFY(execSql("INSERT OR REPLACE INTO Qel_ZuziZozoClientList (FID, FClientName, "
                        "FClientCorpName) VALUES (?, ?, '鹭岛印刷厂')",
                        {fid, QStringLiteral("欧阳%1号").arg(fid)}));

    RecordingProgress progress;
    WorkProgress::setBackend(&progress);
    QString error;
    const bool opened = Database::open(app.databaseFile(), &error);
    WorkProgress::setBackend(nullptr);
    QVERIFY2(opened, qPrintable(error));

    QVERIFY(ContainsIndex::present());
    for (int fid : fids)
        QCOMPARE(containsIndexRows(QStringLiteral("欧阳%1号").arg(fid)), QList<int>{fid});
    QCOMPARE(containsIndexRows(QStringLiteral("鹭岛印刷")), fids);
    if (!shown) {
        QCOMPARE(progress.total, -1);
        QCOMPARE(progress.ended, 0);
        return;
    }
    QVERIFY2(progress.text.startsWith(QStringLiteral("正在为通讯录建立快速查找索引")),
             qPrintable(progress.text));
    QCOMPARE(progress.total, qint64(lastFid));
    QVERIFY(progress.steps.size() >= 3);
    QVERIFY(std::is_sorted(progress.steps.begin(), progress.steps.end()));
    QCOMPARE(progress.steps.last(), qint64(lastFid));
    QCOMPARE(progress.ended, 1);
}

QTEST_MAIN(TestContainsIndexBuild)
#include "test_contains_index_build.moc"
