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
#include "support/ContainsIndexRows.h"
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
    void cleanup()
    {
        RecipientTextIndex::setScanBudget(20);
        m_app.reset();
    }
    void databaseAndMemoryGiveTheSameFirstMatches_data();
    void databaseAndMemoryGiveTheSameFirstMatches();
    void rowsWrittenWhileReadingAreFoundAsTheyAreNow();
    void containsIndexFollowsEveryWrite();
    void olderFileGetsTheContainsIndex();
    void filterShowsEveryMatchOnceTheColumnIsRead();
    void aReadEndedBeforeTheCallerAsksStillCallsItBack();
    void lastWindowClosedReleasesTheColumns();
    void firstMatchesInMemoryAreTheFirstOfEveryMatch_data();
    void firstMatchesInMemoryAreTheFirstOfEveryMatch();
    void shortTextOnFirstTouchAnswersWithTheFirstRows();
    void filterFindingNoneInTheFirstRowsWaitsForTheColumn();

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
    QCOMPARE(containsIndexRows(QStringLiteral("欧阳明")), QList<int>{3});
    QVERIFY(!containsIndexRows(m_names.at(2)).contains(3)); // the old name is gone
    Recipient added;
    added.name = QStringLiteral("司马相如");
    added.address = QStringLiteral("成都市锦江区");
    Recipient stored;
    QVERIFY(RecipientStore::insert(added, &stored, &error));
    QCOMPARE(containsIndexRows(QStringLiteral("锦江区")), QList<int>{stored.fid.toInt()});
    QVERIFY(RecipientListQuery::deleteRecipient(3, &error));
    QVERIFY(containsIndexRows(QStringLiteral("欧阳明")).isEmpty());
    // The codes by readings, written at the first look-up, are indexed too.
    QVERIFY(execSql("UPDATE Qel_ZuziZozoClientList SET FClientNameAltZJF = 'QQQX' WHERE FID = 5"));
    QCOMPARE(containsIndexRows(QStringLiteral("qqx")), QList<int>{5});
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
    QCOMPARE(containsIndexRows(m_names.at(699)), (QList<int>{700}));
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

// A small book is read in a moment: the read may have ended (and its
// columns been taken) between a window's first answer and its asking to be
// called back. It is called back all the same, so it shows every match.
void TestRecipientSearch::aReadEndedBeforeTheCallerAsksStillCallsItBack()
{
    RecipientTextIndex::readInBackground({"FClientName"});
    RecipientTextIndex::waitForBackgroundRead();
    QObject window;
    bool called = false;
    RecipientTextIndex::whenRead(&window, [&called] { called = true; });
    QTRY_VERIFY(called);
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

namespace {
// Recipients far beyond the first 700, FIDs apart: a search in memory reads
// them in several blocks of FIDs.
bool addFarRecipients()
{
    if (!Database::SharedConnection().transaction())
        return false;
    for (int i = 0; i < 400; ++i) {
        const QString name =
            i % 3 ? QStringLiteral("张远%1").arg(i) : QStringLiteral("鑫%1").arg(i);
        if (!execSql("INSERT INTO Qel_ZuziZozoClientList (FID, FClientName, FClientNameZJF) "
                     "VALUES (?, ?, ?)",
                     {20000 + i * 197, name, GetPYCode(name)}))
            return false;
    }
    return Database::SharedConnection().commit();
}
} // namespace

void TestRecipientSearch::firstMatchesInMemoryAreTheFirstOfEveryMatch_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("limit");
    QTest::newRow("the limit in the first block") << "张" << 500;
    QTest::newRow("the limit in a later block") << "张" << 700;
    QTest::newRow("fewer than the limit") << "z" << 5000;
    QTest::newRow("only in later blocks") << "鑫" << 100;
    QTest::newRow("a code in several columns") << "ZY" << 600;
    QTest::newRow("one") << "x" << 1;
    QTest::newRow("none") << "无" << 500;
}

void TestRecipientSearch::firstMatchesInMemoryAreTheFirstOfEveryMatch()
{
    QFETCH(QString, typed);
    QFETCH(int, limit);
    QVERIFY(addFarRecipients());
    const QStringList columns{"FClientName", "FClientCorpName", "FClientNameZJF", "FClientCorpZJF"};
    QString error;
    QVERIFY2(RecipientTextIndex::prepare(columns, &error), qPrintable(error));
    // Rows changed after reading, early and late, are found in order.
    Recipient changed;
    bool found = false;
    QVERIFY(RecipientStore::read("20197", &changed, &found, &error) && found);
    changed.name = QStringLiteral("王张鑫");
    changed.nameCode = GetPYCode(changed.name);
    QVERIFY2(RecipientStore::update(changed, &error), qPrintable(error));
    QVERIFY(RecipientStore::read("4", &changed, &found, &error) && found);
    changed.name = QStringLiteral("鑫x");
    changed.nameCode = GetPYCode(changed.name);
    QVERIFY2(RecipientStore::update(changed, &error), qPrintable(error));
    QList<int> every, first;
    QVERIFY(RecipientTextIndex::findAny(columns, typed, &every, &error));
    QVERIFY(RecipientTextIndex::findFirst(columns, typed, limit, &first, &error));
    QCOMPARE(first, every.mid(0, limit));
}

// Before the columns are in memory a text of one or two characters is
// looked for along the table for a short while only: the first matches,
// exactly, and whether that was every one.
void TestRecipientSearch::shortTextOnFirstTouchAnswersWithTheFirstRows()
{
    QVERIFY(addFarRecipients());
    RecipientTextIndex::setScanBudget(0); // one slice of FIDs a search
    const QStringList name{"FClientName"};
    const struct
    {
        QString typed;
        int limit;
        qsizetype atFirst;
        bool complete;
    } cases[] = {
        {"张", 500, 500, true},    // the limit within the first rows
        {"李四", 500, 140, false}, // the first rows' matches, more may come
        {"鑫", 500, 0, false},     // none in the first rows
        {"张三1", 500, 89, true},  // three characters: the contains-index
    };
    for (const auto& c : cases) {
        RecipientTextIndex::recipientsReplaced();
        QList<int> atFirst, every;
        bool complete = !c.complete;
        QString error;
        QVERIFY2(RecipientTextIndex::findFirst(name, c.typed, c.limit, &atFirst, &complete, &error),
                 qPrintable(error));
        QCOMPARE(complete, c.complete);
        QCOMPARE(atFirst.size(), c.atFirst);
        // Asked without a time limit the database gives every match.
        QVERIFY(RecipientTextIndex::findFirst(name, c.typed, c.limit, &every, &error));
        RecipientTextIndex::waitForBackgroundRead();
        QList<int> fromMemory;
        QVERIFY(
            RecipientTextIndex::findFirst(name, c.typed, c.limit, &fromMemory, &complete, &error));
        QVERIFY(complete);
        QCOMPARE(fromMemory, every);
        QCOMPARE(atFirst, every.mid(0, atFirst.size()));
    }
}

void TestRecipientSearch::filterFindingNoneInTheFirstRowsWaitsForTheColumn()
{
    QVERIFY(addFarRecipients());
    RecipientTextIndex::setScanBudget(0);
    RecordingMessageBoxes boxes;
    FrmCorp w(FrmCorp::Mode::Maintain);
    auto* conditions = w.findChild<QComboBox*>("CmbConditions");
    conditions->setCurrentIndex(conditions->findText("按收信人姓名过滤"));
    RecipientTextIndex::recipientsReplaced(); // as after an import
    auto* text = w.findChild<QLineEdit*>("TxtConditions");
    text->setText("鑫");
    QCOMPARE(w.grid()->rows(), 0);
    QCOMPARE(text->text(), QString("鑫")); // not taken for "none"
    QTRY_COMPARE(w.grid()->rows(), 134);
    QVERIFY(boxes.shown.isEmpty());
}

QTEST_MAIN(TestRecipientSearch)
#include "test_recipient_search.moc"
