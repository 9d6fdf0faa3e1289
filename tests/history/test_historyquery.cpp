/*
 * Checks the filtered lists of saved envelopes against the table they come from. Every test starts
 * from the same six rows in a fresh database. HistoryQuery is asked in two ways: runFiltered()
 * leaves a query over whole rows, listSource() fills in the row keys alone, and for one filter
 * both must give the same envelopes in the same order. The later tests read the lists first, so
 * that parts of them are in memory, and only then change the table, through HistoryQuery or by
 * plain SQL, to see that the lists follow.
 */
#include "2-db/Database.h"
#include "6-history/HistoryQuery.h"
#include "support/TestAppFolder.h"

#include <QSqlQuery>
#include <QtTest>

class TestHistoryQuery : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs init() and cleanup() around every test function and every data row, so no case
    // sees rows that another one added, marked or deleted.
    void init();
    void cleanup() { m_app.reset(); }
    void filters_data();
    void filters();
    void unknownColumnIsRefused();
    void markAndDelete();
    void envelopesSavedLaterJoinTheListsInOrder();

private:
    std::unique_ptr<TestAppFolder> m_app;
};

namespace {
// Reads the query from its current position to its end and collects column 3, the recipient's
// name. The names are sorted so that filters() can compare which rows came without regard to their
// order; the order is compared separately, by key.
QStringList names(QSqlQuery& q)
{
    QStringList list;
    while (q.next())
        list << q.value(3).toString();
    list.sort();
    return list;
}
} // namespace

void TestHistoryQuery::init()
{
    m_app = std::make_unique<TestAppFolder>();
    QVERIFY(m_app->openDatabase());
    // Each row holds type, print date, posted text, name, company and address, in the order the
    // second INSERT below binds them. Between them they cover a missing date, a leap day, a type
    // in two cases, and the characters %, _ and ' in the company.
    const QList<QVariantList> rows{
        {"DL号信封", "2026-01-01", "信件已寄出", "张三", "100%公司", "北京"},
        {"B6号信封", "2026-06-30", "信件未寄出", "李四", "A_B厂", "上海"},
        {"C5号信封", "2026-12-15", QVariant(), "张小明", "O'Neil", "广州"},
        {"DL号信封", "2025-12-31", "信件未寄出", "王五", "ABC", "深圳"},
        {"dl号信封", QVariant(), "信件未寄出", "赵六", "无日期", "杭州"},
        {"B6号信封", "2024-02-29", "信件已寄出", "钱七", "闰日", "南京"},
    };
    for (const QVariantList& r : rows) {
        // Leaving FQianShou out, rather than binding null, lets the table's default apply. The
        // case "not posted 未" expects this row, 张小明, so it relies on a default that contains 未.
        if (r[2].isNull())
            QVERIFY(execSql("INSERT INTO Qel_ZuziZozoSave (FPostType, FPostPrintDate, FClientName, "
                            "FClientNameCorp, FClientAdd) VALUES (?, ?, ?, ?, ?)",
                            {r[0], r[1], r[3], r[4], r[5]}));
        else
            QVERIFY(execSql("INSERT INTO Qel_ZuziZozoSave (FPostType, FPostPrintDate, FQianShou, "
                            "FClientName, FClientNameCorp, FClientAdd) VALUES (?, ?, ?, ?, ?, ?)",
                            r));
    }
}

void TestHistoryQuery::filters_data()
{
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("useDates");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<QStringList>("expected");
    const QDate jan1(2026, 1, 1), today(2026, 12, 15);
    // The blanks around 张 must be ignored: no stored name contains any, so an untrimmed pattern
    // would find nothing.
    QTest::newRow("name contains 张")
        << "按收信人姓名过滤"
        << " 张 " << false << QDate() << QDate() << QStringList{"张三", "张小明"};
    QTest::newRow("posted 已") << "按信件是否寄出过滤"
                               << "已" << false << QDate() << QDate()
                               << QStringList{"张三", "钱七"};
    QTest::newRow("not posted 未")
        << "按信件是否寄出过滤"
        << "未" << false << QDate() << QDate() << QStringList{"李四", "张小明", "王五", "赵六"};
    // As a LIKE wildcard, % would match all six companies; taken literally it matches only
    // "100%公司". The same goes for _ and "A_B厂" in the next case.
    QTest::newRow("percent is plain") << "按收信人单位过滤"
                                      << "%" << false << QDate() << QDate() << QStringList{"张三"};
    QTest::newRow("underscore is plain")
        << "按收信人单位过滤"
        << "_" << false << QDate() << QDate() << QStringList{"李四"};
    QTest::newRow("quote") << "按收信人单位过滤"
                           << "'" << false << QDate() << QDate() << QStringList{"张小明"};
    QTest::newRow("case-insensitive")
        << "按收信人单位过滤"
        << "abc" << false << QDate() << QDate() << QStringList{"王五"};
    // The earliest and latest hits, 2026-01-01 and 2026-12-15, are the bounds themselves, so an
    // exclusive comparison at either end would lose one.
    QTest::newRow("both bounds included")
        << ""
        << "" << true << jan1 << today << QStringList{"李四", "张三", "张小明"};
    QTest::newRow("start after end") << ""
                                     << "" << true << today << jan1 << QStringList{};
    // Three rows have the type DL in some case, but 王五 is dated one day before the range and 赵六
    // has no date, which leaves 张三.
    QTest::newRow("text and dates") << "信封类型过滤"
                                    << "DL" << true << jan1 << today << QStringList{"张三"};
    // The dates in memory against the statement's text comparison.
    QTest::newRow("one day") << ""
                             << "" << true << QDate(2026, 6, 30) << QDate(2026, 6, 30)
                             << QStringList{"李四"};
    QTest::newRow("leap day to a year's end")
        << ""
        << "" << true << QDate(2024, 2, 29) << QDate(2025, 12, 31) << QStringList{"王五", "钱七"};
    // Both bounds are moved inwards by one day from the case above, so the two rows that were hits
    // there must both drop out.
    QTest::newRow("a day after the leap day")
        << ""
        << "" << true << QDate(2024, 3, 1) << QDate(2025, 12, 30) << QStringList{};
    QTest::newRow("every date, never a missing one")
        << ""
        << "" << true << QDate(1752, 9, 14) << QDate(9999, 12, 31)
        << QStringList{"张三", "李四", "张小明", "王五", "钱七"};
    QTest::newRow("a type in any case, without dates")
        << "信封类型过滤"
        << "DL" << false << QDate() << QDate() << QStringList{"张三", "王五", "赵六"};
    QTest::newRow("no condition") << ""
                                  << "" << false << QDate() << QDate()
                                  << QStringList{"张三", "李四", "张小明", "王五", "赵六", "钱七"};
}

void TestHistoryQuery::filters()
{
    QFETCH(QString, condition);
    QFETCH(QString, text);
    QFETCH(bool, useDates);
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(QStringList, expected);
    HistoryQuery::Filter f;
    // An empty condition goes with an empty text in the data, so useText stays false and the
    // column does not take part in the filter.
    f.column = HistoryQuery::columnForCondition(condition);
    f.text = text;
    f.useText = !text.trimmed().isEmpty();
    f.useDates = useDates;
    f.start = start;
    f.end = end;
    QSqlQuery q(Database::SharedConnection());
    QString error;
    QVERIFY2(HistoryQuery::runFiltered(q, f, &error), qPrintable(error));
    QList<int> likeFids;
    // Column 11 is the row's key, FID. The keys are kept in the order the statement returned them,
    // for the comparison with listSource() below.
    while (q.next())
        likeFids << q.value(11).toInt();
    // The loop above has used up the result, so the prepared statement is run again, with its
    // bound values, for names() to read from the start.
    QVERIFY(q.exec());
    expected.sort();
    QCOMPARE(names(q), expected);
    // The list window's rows, in memory for a text alone: the same, in order.
    GridRowSource source;
    QVERIFY2(HistoryQuery::listSource(f, &source, &error), qPrintable(error));
    QCOMPARE(source.keys, likeFids);
}

void TestHistoryQuery::unknownColumnIsRefused()
{
    HistoryQuery::Filter f;
    // A column name cannot be bound as a value. Put into the statement as it stands, this text
    // would close the condition and add one that is true for every row, so runFiltered() must
    // refuse it and say why.
    f.column = "FID) OR (1=1";
    f.text = "x";
    f.useText = true;
    QSqlQuery q(Database::SharedConnection());
    QString error;
    QVERIFY(!HistoryQuery::runFiltered(q, f, &error));
    QVERIFY(!error.isEmpty());
    // A trailing blank in the caption is tolerated, while a caption that is not known gives an
    // empty column name.
    QCOMPARE(HistoryQuery::columnForCondition("按收信人姓名过滤 "), QString("FClientName"));
    QVERIFY(HistoryQuery::columnForCondition("按姓名").isEmpty());
}

namespace {
// Keys of the rows whose posted text contains the given text, in list order. An error is only
// logged here; the caller sees it through the keys it compares.
QList<int> postedFids(const QString& text)
{
    HistoryQuery::Filter f;
    f.column = "FQianShou";
    f.text = text;
    f.useText = true;
    GridRowSource source;
    QString error;
    if (!HistoryQuery::listSource(f, &source, &error))
        qWarning() << error;
    return source.keys;
}

// The list of the last day of 2025, or the full list for no date.
QList<int> listedFids(const QDate& day = QDate())
{
    HistoryQuery::Filter f;
    // The default QDate() is invalid and switches the date filter off. A valid day is both start
    // and end, which selects just that day because the bounds are included.
    f.useDates = day.isValid();
    f.start = f.end = day;
    GridRowSource source;
    QString error;
    if (!HistoryQuery::listSource(f, &source, &error))
        qWarning() << error;
    return source.keys;
}
} // namespace

void TestHistoryQuery::markAndDelete()
{
    QString error;
    QCOMPARE(postedFids("已").size(), 2); // the column is held in memory from here on
    const int fid =
        queryValue("SELECT FID FROM Qel_ZuziZozoSave WHERE FClientName = '王五'").toInt();
    QVERIFY(HistoryQuery::setPosted(fid, true, &error));
    QVERIFY(postedFids("已").contains(fid));
    QCOMPARE(queryValue("SELECT FQianShou FROM Qel_ZuziZozoSave WHERE FID = ?", {fid}).toString(),
             QString("信件已寄出"));
    QVERIFY(HistoryQuery::setPosted(fid, false, &error));
    QCOMPARE(queryValue("SELECT FQianShou FROM Qel_ZuziZozoSave WHERE FID = ?", {fid}).toString(),
             QString("信件未寄出"));
    QVERIFY(!postedFids("已").contains(fid));
    const QDate saved(2025, 12, 31);
    QVERIFY(listedFids(saved).contains(fid)); // the dates in memory from here on
    QVERIFY(listedFids().contains(fid));
    QVERIFY(HistoryQuery::deleteOne(fid, &error));
    QVERIFY(!postedFids("未").contains(fid));
    // 王五 was the only envelope of that day, so the list by date must now be empty.
    QVERIFY(listedFids(saved).isEmpty());
    QVERIFY(!listedFids().contains(fid));
    // An envelope saved meanwhile (the form saves it) is found too.
    QVERIFY(
        execSql("INSERT INTO Qel_ZuziZozoSave (FPostType, FQianShou) VALUES ('DL', '信件已寄出')"));
    // 张三, 钱七 and the envelope just inserted; 王五 was set back to not posted and then deleted. The
    // table holds 6 - 1 + 1 = 6 rows.
    QCOMPARE(postedFids("已").size(), 3);
    QCOMPARE(Database::CountRows("Qel_ZuziZozoSave"), 6);
    QVERIFY(HistoryQuery::deleteAll(&error));
    QCOMPARE(Database::CountRows("Qel_ZuziZozoSave"), 0);
    // 寄 occurs in both posted texts, so one remaining row of either kind would show up here.
    QVERIFY(postedFids("寄").isEmpty());
}

namespace {
// The expected side of the comparisons: the first column of a statement sent straight to the
// database, past anything HistoryQuery keeps in memory.
QList<int> fidsOf(const QString& sql, const QVariantList& values = {})
{
    QSqlQuery q(Database::SharedConnection());
    q.prepare(sql);
    for (const QVariant& v : values)
        q.addBindValue(v);
    QList<int> fids;
    if (q.exec())
        while (q.next())
            fids << q.value(0).toInt();
    return fids;
}
} // namespace

// The lists read before envelopes are saved (a new type, no type, a type
// between the others, more of one already listed) hold them afterwards
// where the database's order puts them, also after the newest is removed.
void TestHistoryQuery::envelopesSavedLaterJoinTheListsInOrder()
{
    const QDate day(2025, 12, 31);
    // The order, the dates and a column in memory.
    QCOMPARE(listedFids().size(), 6);
    QCOMPARE(listedFids(day).size(), 1);
    QVERIFY(!postedFids("未").isEmpty());
    // Inserts by plain SQL, without telling HistoryQuery, so the lists have to notice the new rows
    // themselves.
    auto save = [](const QVariant& type, const QVariant& date, const QString& posted) {
        return execSql("INSERT INTO Qel_ZuziZozoSave (FPostType, FPostPrintDate, FQianShou) "
                       "VALUES (?, ?, ?)",
                       {type, date, posted});
    };
    // The filtered lists first: they walk the order with the saved envelopes
    // still beside the keys read; the full list then folds them in.
    auto sameAsTheDatabase = [&]() {
        QCOMPARE(listedFids(day), fidsOf("SELECT FID FROM Qel_ZuziZozoSave WHERE FPostPrintDate "
                                         "= '2025-12-31' ORDER BY FPostType, FID"));
        QCOMPARE(postedFids("未"), fidsOf("SELECT FID FROM Qel_ZuziZozoSave WHERE FQianShou LIKE "
                                          "'%未%' ORDER BY FPostType, FID"));
        // FID decides between envelopes of equal type, so an envelope added to an existing type
        // belongs behind the older ones of that type.
        QCOMPARE(listedFids(), fidsOf("SELECT FID FROM Qel_ZuziZozoSave ORDER BY FPostType, FID"));
    };
    QVERIFY(save("C5号信封", "2025-12-31", "信件未寄出"));
    sameAsTheDatabase();
    QVERIFY(save("ZL号信封", "2026-01-02", "信件未寄出")); // a type after every listed one
    QVERIFY(save(QVariant(), "2025-12-31", "信件已寄出")); // no type: first
    QVERIFY(save("B6号信封", QVariant(), "信件未寄出"));
    QVERIFY(save("C4号信封", "2025-12-31", "信件未寄出")); // between B6 and C5
    QVERIFY(save("ZL号信封", "2025-12-31", "信件未寄出")); // after the new ZL one
    QVERIFY(save("Y号信封", "2025-12-31", "信件未寄出"));  // before the new ZL ones
    QVERIFY(save("c4号信封", "2025-12-31", "信件已寄出")); // the C4 group, other case
    sameAsTheDatabase();
    QString error;
    // Read from the database after the saves, so that the envelope removed is one the lists took
    // in after they were first read.
    const int newest = fidsOf("SELECT MAX(FID) FROM Qel_ZuziZozoSave").value(0);
    QVERIFY(HistoryQuery::deleteOne(newest, &error));
    QVERIFY(save("A号信封", "2025-12-31", "信件未寄出"));
    sameAsTheDatabase();
    // Since the lists were just found equal to the database, this also requires that the envelope
    // saved after the deletion did not get the deleted FID again.
    QVERIFY(!listedFids().contains(newest));
}

QTEST_MAIN(TestHistoryQuery)
#include "test_historyquery.moc"
