#include "2-db/Database.h"
#include "3-components/SearchMemory.h"
#include "support/TestAppFolder.h"

#include <QtTest>
#include <memory>
#include <typeindex>

// The searches' memory has one owner: a part lives from its first use until
// the database is opened anew or the last window holding it goes.
class TestSearchMemory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup() { m_app.reset(); }
    void aPartStartsAfreshWhenTheDatabaseIsOpenedAnew();
    void theLastHolderReleasesThePart();
    void aHoldOutlivingItsMemoryIsHarmless();

private:
    std::unique_ptr<TestAppFolder> m_app;
};

namespace {
struct Counted : SearchMemory::Part
{
    int value = 0;
    size_t bytes() const override { return 100; }
};
struct Other : SearchMemory::Part
{
};
} // namespace

void TestSearchMemory::init()
{
    m_app = std::make_unique<TestAppFolder>();
    QVERIFY(m_app->openDatabase());
}

void TestSearchMemory::aPartStartsAfreshWhenTheDatabaseIsOpenedAnew()
{
    SearchMemory& memory = SearchMemory::current();
    QVERIFY(!memory.holds<Counted>());
    memory.part<Counted>().value = 7;
    memory.part<Other>();
    QCOMPARE(memory.part<Counted>().value, 7);
    QCOMPARE(memory.bytesHeld(), size_t(100));
    QString error;
    QVERIFY2(Database::open(m_app->databaseFile(), &error), qPrintable(error));
    QCOMPARE(memory.part<Counted>().value, 0);
    QVERIFY(!memory.holds<Other>()); // every part, not only the one asked for
}

void TestSearchMemory::theLastHolderReleasesThePart()
{
    SearchMemory& memory = SearchMemory::current();
    auto list = std::make_unique<SearchMemory::Hold>(typeid(Counted));
    {
        SearchMemory::Hold form(typeid(Counted));
        memory.part<Counted>().value = 3;
        memory.part<Other>();
    }
    QCOMPARE(memory.part<Counted>().value, 3); // the list still holds it
    list.reset();
    QVERIFY(!memory.holds<Counted>());
    QVERIFY(memory.holds<Other>()); // no window holds it: kept for the next search
    QCOMPARE(memory.bytesHeld(), size_t(0));
}

void TestSearchMemory::aHoldOutlivingItsMemoryIsHarmless()
{
    SearchMemory& outer = SearchMemory::current();
    outer.part<Counted>().value = 5;
    SearchMemory::Hold outerHold(typeid(Counted));
    std::unique_ptr<SearchMemory::Hold> innerHold;
    {
        SearchMemory inner; // a test folder's memory inside the program's
        QCOMPARE(&SearchMemory::current(), &inner);
        QVERIFY(!inner.holds<Counted>());
        innerHold = std::make_unique<SearchMemory::Hold>(typeid(Counted));
        inner.part<Counted>();
    }
    QCOMPARE(&SearchMemory::current(), &outer);
    innerHold.reset(); // its memory is gone: nothing of the outer one is let go
    QCOMPARE(outer.part<Counted>().value, 5);
}

QTEST_MAIN(TestSearchMemory)
#include "test_search_memory.moc"
