/*
 * Fills a GridModel row by row, from an SQL query or from a list of keys, then edits, hides and
 * sorts it and compares the texts it gives back. The fill helper feeds rows in through a callback
 * and column reads one column back, so an expected order can be written as a plain string list.
 * Where Checked is used, a QAbstractItemModelTester follows the model's signals, so a wrongly
 * announced insert, removal or layout change fails the test even if the final texts are right. The
 * tests share no state and can run in any order.
 */
#include "3-components/GridModel.h"
#include "3-components/GridQuery.h"
#include "3-components/GridSorter.h"

#include <QAbstractItemModelTester>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

class TestGridModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rewritingCellsKeepsEveryText();
    void showQueryTakesAliasesAndRows();
    // QtTest runs sortOrder_data first and then sortOrder once for each row it added. The _data
    // suffix alone ties the two together, so rename them as a pair.
    void sortOrder_data();
    void sortOrder();
    void captionClicksAlternatePerColumn();
    void sortMovesWholeRowsAndKeepsPersistentIndexes();
    void keyedRowsAreReadByPageAndSortedByTheSource();
    void parsers_data();
    void parsers();
};

namespace {
// A model with a tester watching every change.
struct Checked
{
    // Must stay above tester: members are built in this order and destroyed in reverse, so the
    // tester gets a finished model and is gone before the model is.
    GridModel model;
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::QtTest};
};

// Starts a new list under three fixed captions. The callback hands over one row per call and ends
// the list by returning false. Rows may be shorter than the captions: sortOrder passes one cell,
// captionClicksAlternatePerColumn two.
void fill(GridModel& m, const QList<QStringList>& rows)
{
    int i = 0;
    m.showRows({"A", "B", "C"}, [&](QStringList& row) {
        if (i >= rows.size())
            return false;
        row = rows.at(i++);
        return true;
    });
}

// Goes through cellText, so the texts come in the order the model holds now, including the effect
// of the last sort.
QStringList column(const GridModel& m, int c)
{
    QStringList texts;
    for (int r = 0; r < m.rowCount(); ++r)
        texts.append(m.cellText(r, c));
    return texts;
}
} // namespace

void TestGridModel::rewritingCellsKeepsEveryText()
{
    // Texts that grow and shrink again and again make the store recycle its
    // buffer; every cell must still read back what was written last.
    GridModel m;
    m.setColumnCount(3);
    m.setRowCount(50);
    QHash<QPair<int, int>, QString> expected;
    for (int i = 0; i < 20000; ++i) {
        // 3 and 50 share no factor, nor do 7 and 50, so 150 steps in a row visit all 150 cells
        // once and 20000 steps rewrite each of them over 130 times.
        const int col = i % 3;
        const int row = (i * 7) % 50;
        // A cell is written again 150 steps later, when i % 40 has moved on by 30. Its filler
        // therefore runs 0, 30, 20, 10, 0 characters for the first cell: one growth, then three
        // shrinks.
        const QString text = QString("第%1次").arg(i) + QString(i % 40, QChar(u'文'));
        m.setCellText(row, col, text);
        expected[{row, col}] = text;
        // Happens four times. The row put in at the top is taken out at once, so the row numbers
        // kept in expected stay right while the model has shifted all its rows twice.
        if (i % 5000 == 4999) {
            m.insertRows(0, 1);
            m.removeRows(0, 1);
            m.setCellText(row, col, m.cellText(row, col)); // a cell copied onto itself
        }
    }
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QCOMPARE(m.cellText(it.key().first, it.key().second), it.value());
}

void TestGridModel::showQueryTakesAliasesAndRows()
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "grid");
        db.setDatabaseName(":memory:");
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec("CREATE TABLE t (FID INTEGER PRIMARY KEY, FName TEXT, FDate TEXT)"));
        QVERIFY(q.exec("INSERT INTO t VALUES (1, '张三', '2024-03-05'), (2, NULL, NULL)"));
        Checked c;
        // An earlier list with other captions and one row more than the query returns, so anything
        // left over from it would show up below.
        fill(c.model, {{"x", "y", "z"}, {"1", "2", "3"}, {"4", "5", "6"}});
        c.model.setHidden(2, true);
        QVERIFY(q.exec("Select FName as 收信人姓名, FDate as 打印日期, FID From t Order By FID"));
        GridQuery::show(c.model, q);
        QCOMPARE(c.model.captions(), QStringList({"收信人姓名", "打印日期", "FID"}));
        QCOMPARE(c.model.rowCount(), 2);
        QCOMPARE(c.model.cellTexts(0), QStringList({"张三", "2024-03-05", "1"}));
        // A NULL field is read as an empty text.
        QCOMPARE(c.model.cellTexts(1), QStringList({"", "", "2"}));
        QVERIFY(c.model.isHidden(2)); // the key column stays hidden across reloads
        // No FID is above 5, but the columns must still follow the query: three become one, with
        // no rows.
        QVERIFY(q.exec("Select FName as 姓名 From t Where FID > 5"));
        GridQuery::show(c.model, q);
        QCOMPARE(c.model.rowCount(), 0);
        QCOMPARE(c.model.columnCount(), 1);
    }
    // Needs the block above: db and q must be destroyed before the connection is removed, or Qt
    // warns that it is still in use.
    QSqlDatabase::removeDatabase("grid");
}

void TestGridModel::sortOrder_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QStringList>("ascending");
    QTest::newRow("chinese in pinyin order") << QStringList{"张三", "王五", "李四", "阿明", "周七"}
                                             << QStringList{"阿明", "李四", "王五", "张三", "周七"};
    // The Chinese collation puts Chinese characters before Latin letters.
    QTest::newRow("latin mixed with chinese") << QStringList{"北京", "Zeta", "alpha", "上海"}
                                              << QStringList{"北京", "上海", "alpha", "Zeta"};
    // Compared as text, "10" would come before "9". Signs and decimals count too: 2.5 < +3 < 9.
    QTest::newRow("numbers by value") << QStringList{"10", "9", "-1", "2.5", "100", "+3"}
                                      << QStringList{"-1", "2.5", "+3", "9", "10", "100"};
    QTest::newRow("empty cells first") << QStringList{"3", "", "1"} << QStringList{"", "1", "3"};
    // Four notations in one column. A date without a time comes before the same day at 08:30.
    QTest::newRow("dates by value")
        << QStringList{"2024-03-01", "2023-12-31", "2024/1/15", "2024年2月3日", "2024-01-15 08:30"}
        << QStringList{"2023-12-31", "2024/1/15", "2024-01-15 08:30", "2024年2月3日", "2024-03-01"};
    QTest::newRow("digits inside text by value")
        << QStringList{"中山路10号", "中山路9号", "中山路100号"}
        << QStringList{"中山路9号", "中山路10号", "中山路100号"};
    // One cell that is no number makes the whole column text. "9" still precedes "10" because
    // digits within text go by value, and 0592 follows both.
    QTest::newRow("not all numbers: text")
        << QStringList{"10", "9", "0592-5000000"} << QStringList{"9", "10", "0592-5000000"};
}

void TestGridModel::sortOrder()
{
    QFETCH(QStringList, cells);
    QFETCH(QStringList, ascending);
    Checked c;
    QList<QStringList> rows;
    for (const QString& cell : cells)
        rows.append({cell});
    fill(c.model, rows);
    c.model.sort(0, Qt::AscendingOrder);
    QCOMPARE(column(c.model, 0), ascending);
    c.model.sort(0, Qt::DescendingOrder);
    // A plain reversal is right only while no two different texts in a data row compare equal.
    // Ties keep their earlier order in both directions, so adding both "3" and "+3" to a row would
    // break this check.
    QStringList descending = ascending;
    std::reverse(descending.begin(), descending.end());
    QCOMPARE(column(c.model, 0), descending);
}

void TestGridModel::captionClicksAlternatePerColumn()
{
    Checked c;
    fill(c.model, {{"2", "乙"}, {"1", "甲"}, {"3", "丙"}});
    QCOMPARE(c.model.sortByCaptionClick(0), Qt::AscendingOrder);
    QCOMPARE(column(c.model, 0), QStringList({"1", "2", "3"}));
    QCOMPARE(c.model.sortByCaptionClick(0), Qt::DescendingOrder);
    QCOMPARE(column(c.model, 0), QStringList({"3", "2", "1"}));
    // In pinyin order: bing, jia, yi.
    QCOMPARE(c.model.sortByCaptionClick(1), Qt::AscendingOrder); // another column starts ascending
    QCOMPARE(column(c.model, 1), QStringList({"丙", "甲", "乙"}));
    // Column 0 was last sorted descending, but the click on column 1 in between makes it start
    // over.
    QCOMPARE(c.model.sortByCaptionClick(0), Qt::AscendingOrder);
    // A new list starts every column ascending again.
    QCOMPARE(c.model.sortByCaptionClick(0), Qt::DescendingOrder);
    fill(c.model, {{"2", "乙"}, {"1", "甲"}});
    QCOMPARE(c.model.sortByCaptionClick(0), Qt::AscendingOrder);
}

void TestGridModel::sortMovesWholeRowsAndKeepsPersistentIndexes()
{
    Checked c;
    fill(c.model, {{"王", "1", "a"}, {"李", "2", "b"}, {"王", "3", "c"}, {"李", "4", "d"}});
    c.model.setHidden(2, true);
    const QPersistentModelIndex third = c.model.index(2, 2); // the third row's "c"
    c.model.sortByCaptionClick(0);
    // Equal names keep their earlier order; the hidden column moves along.
    QCOMPARE(column(c.model, 1), QStringList({"2", "4", "1", "3"}));
    QCOMPARE(column(c.model, 2), QStringList({"b", "d", "a", "c"}));
    // "c" belongs to the second 王, and both 李 rows now stand above the two 王 rows, so its row goes
    // from 2 to 3.
    QCOMPARE(third.row(), 3);
    QCOMPARE(third.data().toString(), QString("c"));
    // Descending is not the ascending list turned round, which would give 3, 1, 4, 2. The names
    // swap places, but rows with equal names stay in their earlier order.
    c.model.sortByCaptionClick(0);
    QCOMPARE(column(c.model, 1), QStringList({"1", "3", "2", "4"}));
}

void TestGridModel::keyedRowsAreReadByPageAndSortedByTheSource()
{
    // 500 stored rows, key k holding "行k"; the source orders them by key
    // descending. The list shows every even key, in key order.
    LongListsFrom longLists(10);
    // Logs the keys of each fetch call, so the test can tell when a page was read. The callback
    // holds it by reference, so it must outlive the model.
    QList<QList<int>> fetched;
    GridRowSource source;
    source.captions = {"名称"};
    // 250 keys; before any sorting, row r shows key 2 * (r + 1).
    for (int k = 2; k <= 500; k += 2)
        source.keys.append(k);
    source.fetch = [&fetched](const QList<int>& keys, QList<QStringList>* rows, QString*) {
        fetched.append(keys);
        for (int k : keys)
            rows->append({QString("行%1").arg(k)});
        return true;
    };
    // Columns are counted from 1 here, so a click on model column 0 asks for column 1. The answer
    // holds all 500 keys, odd ones included, and the model has to keep to the 250 it shows.
    source.sortedKeys = [](int column, Qt::SortOrder order, QList<int>* keys, QString*) {
        if (column != 1)
            return false;
        for (int k = 500; k >= 1; --k)
            keys->append(k);
        if (order == Qt::AscendingOrder)
            std::reverse(keys->begin(), keys->end());
        return true;
    };
    Checked c;
    QString error;
    QVERIFY(c.model.showKeys(source, &error));
    QVERIFY(c.model.isWindowed());
    QCOMPARE(c.model.rowCount(), 250);
    // Only the first page is read at once; a later row reads its own page.
    QCOMPARE(fetched.size(), 1);
    QCOMPARE(fetched.first().size(), 200);
    // Row 230 lies past the first 200 and has key 2 * 231 = 462. Reading it fetches the remaining
    // 50 keys.
    QCOMPARE(c.model.cellText(230, 0), QString("行462"));
    QCOMPARE(fetched.size(), 2);
    QCOMPARE(fetched.last().size(), 50);
    // A row added here has no key in the database: it stays last when sorted.
    c.model.insertRows(1, 1);
    c.model.setCellText(1, 0, "新行");
    const QPersistentModelIndex second = c.model.index(2, 0); // "行4"
    QCOMPARE(c.model.sortByCaptionClick(0), Qt::AscendingOrder);
    QCOMPARE(c.model.cellText(0, 0), QString("行2"));
    QCOMPARE(c.model.cellText(250, 0), QString("新行"));
    QCOMPARE(c.model.sortByCaptionClick(0), Qt::DescendingOrder);
    QCOMPARE(c.model.cellText(0, 0), QString("行500"));
    QCOMPARE(c.model.cellText(249, 0), QString("行2"));
    QCOMPARE(c.model.cellText(250, 0), QString("新行"));
    // Descending, key k stands at row (500 - k) / 2, so key 4 is at 248. The persistent index has
    // to follow it there from row 2.
    QCOMPARE(second.row(), 248);
    QCOMPARE(second.data().toString(), QString("行4"));
    // Emptied, the rows are plain rows in memory again.
    c.model.clearTexts();
    QVERIFY(!c.model.isWindowed());
    QCOMPARE(c.model.rowCount(), 251);
    QCOMPARE(c.model.cellText(0, 0), QString());
}

void TestGridModel::parsers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("number");
    QTest::addColumn<bool>("date");
    QTest::newRow("integer") << "361000" << true << false;
    QTest::newRow("decimal") << " -0.5 " << true << false;
    QTest::newRow("inf is no number") << "inf" << false << false;
    QTest::newRow("exponent is no number") << "1e5" << false << false;
    QTest::newRow("phone") << "0592-5000000" << false << false;
    QTest::newRow("iso date") << "2024-02-29" << false << true;
    QTest::newRow("no such day") << "2023-02-29" << false << false;
    QTest::newRow("date and time") << "2024-02-29 23:59:59" << false << true;
    // A bad time spoils the whole text; it is not read as the date alone.
    QTest::newRow("bad time") << "2024-02-29 24:00" << false << false;
    QTest::newRow("chinese date") << "2024年2月9日" << false << true;
}

void TestGridModel::parsers()
{
    QFETCH(QString, text);
    QFETCH(bool, number);
    QFETCH(bool, date);
    // Only the verdict is compared, so no place for the parsed value is passed.
    QCOMPARE(GridSorter::parseNumber(text, nullptr), number);
    QCOMPARE(GridSorter::parseDate(text, nullptr), date);
}

// Supplies main(). The .moc file has to be included below because the Q_OBJECT class is defined in
// this .cpp and not in a header.
QTEST_MAIN(TestGridModel)
#include "test_grid_model.moc"
