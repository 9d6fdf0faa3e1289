// The batch queue's unique key on both engines: a recipient is queued once,
// and a database of an earlier version that queued one twice gets the key
// (its repeats removed, the first kept) when it is opened.
#include "2-db/Database.h"
#include "6-addressbook/BatchQueue.h"
#include "6-addressbook/RecipientStore.h"
#include "support/EngineDatabase.h"
#include "support/TestAppFolder.h"

#include <QtTest>

class TestQueueKey : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void databaseRefusesASecondRow_data() { addEngineRows(); }
    void databaseRefusesASecondRow();
    void earlierDatabaseGetsTheKey_data() { addEngineRows(); }
    void earlierDatabaseGetsTheKey();
};

namespace {
const char* const kQueueRow =
    "INSERT INTO Qel_MorvastelAll (FClientName, FClientAdd, FClientPhone) VALUES (?, '某地', NULL)";
}

void TestQueueKey::databaseRefusesASecondRow()
{
    TestAppFolder app;
    OPEN_ENGINE_DATABASE(app, db);
    Recipient r;
    r.name = "张三";
    r.address = "某地";
    Recipient stored;
    QString error;
    QVERIFY(RecipientStore::insert(r, &stored, &error));
    BatchQueue::Added added;
    QVERIFY(BatchQueue::addRecipients({stored.fid.toInt(), stored.fid.toInt()}, &added, &error));
    QCOMPARE(added.added, 1);
    QCOMPARE(added.alreadyQueued, 1);
    // Not only the program's check: the table itself takes the row once,
    // a missing text counting as an empty one.
    QVERIFY(execSql(kQueueRow, {"李四"}));
    QVERIFY(!execSql(kQueueRow, {"李四"}));
    QVERIFY(!execSql("INSERT INTO Qel_MorvastelAll (FClientName, FClientAdd, FClientPhone) "
                     "VALUES ('李四', '某地', '')"));
    QCOMPARE(BatchQueue::count(), 2);
}

void TestQueueKey::earlierDatabaseGetsTheKey()
{
    TestAppFolder app;
    OPEN_ENGINE_DATABASE(app, db);
    QVERIFY(execSql("DROP INDEX Qel_MorvastelAll_Recipient"));
    for (const char* name : {"甲", "乙", "甲", "甲"})
        QVERIFY(execSql(kQueueRow, {QString::fromUtf8(name)}));
    const qint64 firstRow =
        queryValue("SELECT min(rowid) FROM Qel_MorvastelAll WHERE FClientName = '甲'").toLongLong();
    Database::close();
    QString error;
    QVERIFY2(Database::OpenDatabase(&error), qPrintable(error));
    QCOMPARE(BatchQueue::count(), 2);
    QCOMPARE(queryValue("SELECT rowid FROM Qel_MorvastelAll WHERE FClientName = '甲'").toLongLong(),
             firstRow);
    QVERIFY(!execSql(kQueueRow, {"乙"}));
}

QTEST_MAIN(TestQueueKey)
#include "test_queue_key.moc"
