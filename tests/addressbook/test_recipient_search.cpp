// Searches of the address book before its columns are in memory: the
// database answers at once (up to the limit), the columns are read in the
// background, and from then on the memory answers the same; rows written
// while they are read are found as they are now.
#include "2-db/ContainsIndex.h"
#include "2-db/Database.h"
#include "4-widgets/DataGrid.h"
#include "6-addressbook/PinyinCode.h"
#include "6-addressbook/RecipientListQuery.h"
#include "6-addressbook/RecipientLookup.h"
#include "6-addressbook/RecipientStore.h"
#include "6-addressbook/RecipientTextIndex.h"
#include "6-addressbook/ui/FrmCorp.h"
#include "support/TestAppFolder.h"
#include "support/TestServices.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSqlQuery>
#include <QtTest>

class TestRecipientSearch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup() { m_app.reset(); }
    void databaseAndMemoryGiveTheSameFirstMatches_data();
    void databaseAndMemoryGiveTheSameFirstMatches();
    void rowsWrittenWhileReadingAreFoundAsTheyAreNow();
    void containsIndexFollowsEveryWrite();
    void olderFileGetsTheContainsIndex();
    void filterShowsEveryMatchOnceTheColumnIsRead();
    void lastWindowClosedReleasesTheColumns();

private:
    std::unique_ptr<TestAppFolder> m_app;
    QStringList m_names; // by FID - 1
};

void TestRecipientSearch::init()
{
    m_app = std::make_unique<TestAppFolder>();
    QVERIFY(m_app->openDatabase());
    m_names.clear();
    QVERIFY(Database::SharedConnection().transaction());
    // More matches of 张 than the chooser's 500, a few of the rest.
    for (int i = 0; i < 700; ++i) {
        const QString name =
            i % 5 == 4 ? QStringLiteral("李四%1").arg(i) : QStringLiteral("张三%1").arg(i);
        const QString organisation = i == 600   ? QStringLiteral("100%_公司")
                                     : i == 601 ? QStringLiteral("ÄBC公司")
                                     : i == 602 ? QStringLiteral("华\"星\"厂")
                                                : QStringLiteral("甲厂");
        QVERIFY(execSql("INSERT INTO Qel_ZuziZozoClientList (FClientName, FClientNameZJF, "
                        "FClientCorpName, FClientCorpZJF) VALUES (?, ?, ?, ?)",
                        {name, GetPYCode(name), organisation, GetPYCode(organisation)}));
        m_names << name;
    }
    QVERIFY(Database::SharedConnection().commit());
    // Opened anew: nothing of the address book in memory.
    QString error;
    QVERIFY2(Database::open(m_app->databaseFile(), &error), qPrintable(error));
}

void TestRecipientSearch::databaseAndMemoryGiveTheSameFirstMatches_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("count");
    QTest::newRow("more than the limit") << "张" << 500;
    QTest::newRow("letters of a code, any case") << "LS" << 140;
    QTest::newRow("percent and underscore are plain") << "%_" << 1;
    QTest::newRow("nothing") << "王" << 0;
    // Three characters and more: candidates from the contains-index.
    QTest::newRow("a phrase of three") << "张三1" << 89;
    QTest::newRow("a code of three, any case") << "Zs1" << 89;
    QTest::newRow("percent and underscore in a phrase") << "0%_公" << 1;
    QTest::newRow("a quote in the text") << "\"星\"" << 1;
    QTest::newRow("other letters keep their case") << "äbc" << 0;
    QTest::newRow("the same letters") << "ÄBC" << 1;
}

void TestRecipientSearch::databaseAndMemoryGiveTheSameFirstMatches()
{
    QFETCH(QString, typed);
    QFETCH(int, count);
    const QStringList columns{"FClientName", "FClientCorpName", "FClientNameZJF", "FClientCorpZJF"};
    QVERIFY(!RecipientTextIndex::inMemory(columns));
    QList<int> fromDatabase, fromMemory;
    QString error;
    QVERIFY2(RecipientTextIndex::findFirst(columns, typed, 500, &fromDatabase, &error),
             qPrintable(error));
    RecipientTextIndex::waitForBackgroundRead();
    QVERIFY(RecipientTextIndex::inMemory(columns));
    QVERIFY(RecipientTextIndex::findFirst(columns, typed, 500, &fromMemory, &error));
    QCOMPARE(fromDatabase.size(), count);
    QCOMPARE(fromMemory, fromDatabase);
    QVERIFY(std::is_sorted(fromDatabase.begin(), fromDatabase.end()));
}

void TestRecipientSearch::rowsWrittenWhileReadingAreFoundAsTheyAreNow()
{
    RecipientLookup::prepareSearches(); // the envelope form opens
    Recipient changed;
    bool found = false;
    QString error;
    QVERIFY(RecipientStore::read("3", &changed, &found, &error) && found);
    changed.name = QStringLiteral("王五");
    changed.nameCode = GetPYCode(changed.name);
    QVERIFY2(RecipientStore::update(changed, &error), qPrintable(error));
    Recipient added = changed;
    added.name = QStringLiteral("王六");
    added.nameCode = GetPYCode(added.name);
    Recipient stored;
    QVERIFY(RecipientStore::insert(added, &stored, &error));
    RecipientTextIndex::waitForBackgroundRead();
    QList<int> fids;
    QVERIFY(RecipientLookup::findRecipients(QStringLiteral("王"), &fids, &error));
    QCOMPARE(fids, (QList<int>{3, stored.fid.toInt()}));
    QVERIFY(RecipientLookup::findRecipients(m_names.at(2), &fids, &error));
    QVERIFY(!fids.isEmpty() && !fids.contains(3)); // its old name no longer finds it
}

namespace {
// What the contains-index alone names for a text (no LIKE after it).
QList<int> indexed(const QString& text)
{
    QSqlQuery q(Database::SharedConnection());
    const QString t = ContainsIndex::table();
    q.prepare(QStringLiteral("SELECT rowid FROM %1 WHERE %1 MATCH ? ORDER BY rowid").arg(t));
    q.addBindValue(ContainsIndex::matchExpression(ContainsIndex::columns(), text));
    QList<int> fids;
    if (q.exec())
        while (q.next())
            fids << q.value(0).toInt();
    return fids;
}
} // namespace

void TestRecipientSearch::containsIndexFollowsEveryWrite()
{
    QVERIFY(ContainsIndex::present());
    QString error;
    Recipient r;
    bool found = false;
    QVERIFY(RecipientStore::read("3", &r, &found, &error) && found);
    r.name = QStringLiteral("欧阳明月");
    r.nameCode = GetPYCode(r.name);
    QVERIFY2(RecipientStore::update(r, &error), qPrintable(error));
    QCOMPARE(indexed(QStringLiteral("欧阳明")), QList<int>{3});
    QVERIFY(!indexed(m_names.at(2)).contains(3)); // the old name is gone
    Recipient added;
    added.name = QStringLiteral("司马相如");
    added.address = QStringLiteral("成都市锦江区");
    Recipient stored;
    QVERIFY(RecipientStore::insert(added, &stored, &error));
    QCOMPARE(indexed(QStringLiteral("锦江区")), QList<int>{stored.fid.toInt()});
    QVERIFY(RecipientListQuery::deleteRecipient(3, &error));
    QVERIFY(indexed(QStringLiteral("欧阳明")).isEmpty());
    // The codes by readings, written at the first look-up, are indexed too.
    QVERIFY(execSql("UPDATE Qel_ZuziZozoClientList SET FClientNameAltZJF = 'QQQX' WHERE FID = 5"));
    QCOMPARE(indexed(QStringLiteral("qqx")), QList<int>{5});
    QList<int> fids;
    QVERIFY(RecipientLookup::findRecipients(QStringLiteral("QQX"), &fids, &error));
    QCOMPARE(fids, QList<int>{5});
}

void TestRecipientSearch::olderFileGetsTheContainsIndex()
{
    // A file written by an earlier version: the table without the index.
    const QString t = ContainsIndex::table();
    for (const char* trigger : {"_Insert", "_Update", "_Delete"})
        QVERIFY(execSql(QStringLiteral("DROP TRIGGER %1%2").arg(t, QLatin1String(trigger))));
    QVERIFY(execSql(QStringLiteral("DROP TABLE %1").arg(t)));
    QString error;
    QVERIFY2(Database::open(m_app->databaseFile(), &error), qPrintable(error));
    QVERIFY(ContainsIndex::present());
    QCOMPARE(indexed(m_names.at(699)), (QList<int>{700}));
    QList<int> fids;
    QVERIFY(RecipientTextIndex::findFirst({"FClientName"}, m_names.at(699), 500, &fids, &error));
    QCOMPARE(fids, (QList<int>{700}));
}

void TestRecipientSearch::filterShowsEveryMatchOnceTheColumnIsRead()
{
    RecordingMessageBoxes boxes;
    FrmCorp w(FrmCorp::Mode::Maintain);
    auto* conditions = w.findChild<QComboBox*>("CmbConditions");
    conditions->setCurrentIndex(conditions->findText("按收信人姓名过滤"));
    w.findChild<QLineEdit*>("TxtConditions")->setText("张");
    // At once at least a screen; every one of the 560 once the column is in.
    QVERIFY(w.grid()->rows() >= 200);
    QTRY_COMPARE(w.grid()->rows(), 560);
    QVERIFY(boxes.shown.isEmpty());
}

void TestRecipientSearch::lastWindowClosedReleasesTheColumns()
{
    const QStringList name{"FClientName"};
    {
        FrmCorp list(FrmCorp::Mode::Maintain);
        {
            RecipientTextIndex::InUse form; // the envelope form, opened and closed
            QString error;
            QVERIFY(RecipientTextIndex::prepare(name, &error));
        }
        QVERIFY(RecipientTextIndex::inMemory(name));
        QVERIFY(RecipientTextIndex::bytesHeld() > 0);
    }
    QVERIFY(!RecipientTextIndex::inMemory(name));
    QCOMPARE(RecipientTextIndex::bytesHeld(), size_t(0));
}

QTEST_MAIN(TestRecipientSearch)
#include "test_recipient_search.moc"
