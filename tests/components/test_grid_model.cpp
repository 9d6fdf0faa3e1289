#include "3-components/GridModel.h"
#include "3-components/GridSorter.h"

#include <QAbstractItemModelTester>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

class TestGridModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cellsRowsAndCaptions();
    void insertAndDeleteMoveLaterRows();
    void rewritingCellsKeepsEveryText();
    void showQueryTakesAliasesAndRows();
    void sortOrder_data();
    void sortOrder();
    void captionClicksAlternatePerColumn();
    void sortMovesWholeRowsAndKeepsPersistentIndexes();
    void parsers_data();
    void parsers();
};

namespace {
// A model with a tester watching every change.
struct Checked
{
    GridModel model;
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::QtTest};
};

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

QStringList column(const GridModel& m, int c)
{
    QStringList texts;
    for (int r = 1; r <= m.rows(); ++r)
        texts.append(m.text(c, r));
    return texts;
}
} // namespace

void TestGridModel::cellsRowsAndCaptions()
{
    Checked c;
    GridModel& m = c.model;
    m.setColumns(4);
    m.setCaptions({"登陆名称", "用户姓名", "说明", "FID"});
    m.setRows(500);
    QCOMPARE(m.rows(), 500);
    QCOMPARE(m.text(2, 0), QString("用户姓名")); // row 0 is the caption row
    m.setRowTexts(1, 1, {"admin", "管理员", "", "1"});
    m.setText(3, 2, "备注");
    m.setText(1, 0, "登录名"); // writing row 0 changes the caption
    QCOMPARE(m.caption(1), QString("登录名"));
    QCOMPARE(m.rowTexts(1), QStringList({"admin", "管理员", "", "1"}));
    QCOMPARE(m.text(3, 2), QString("备注"));
    // Outside the grid: nothing to read, writes are ignored.
    QCOMPARE(m.text(5, 1), QString());
    QCOMPARE(m.text(1, 501), QString());
    m.setText(5, 1, "x");
    m.setText(1, 501, "x");
    QCOMPARE(m.columns(), 4);
    QCOMPARE(m.rows(), 500);
    // More rows than data, then cut back to the filled ones.
    m.setRows(2);
    QCOMPARE(m.rows(), 2);
    QCOMPARE(m.rowTexts(1), QStringList({"admin", "管理员", "", "1"}));
    m.setRows(3);
    QCOMPARE(m.rowTexts(3), QStringList({"", "", "", ""}));
    m.setColumnHidden(4, true);
    QVERIFY(m.isColumnHidden(4));
    QVERIFY(!m.isColumnHidden(1));
    m.clearTexts();
    QCOMPARE(m.rowTexts(1), QStringList({"", "", "", ""}));
    QCOMPARE(m.caption(4), QString("FID"));
    QVERIFY(m.isColumnHidden(4));
}

void TestGridModel::insertAndDeleteMoveLaterRows()
{
    Checked c;
    fill(c.model, {{"1", "a"}, {"2", "b"}, {"3", "c"}});
    c.model.insertRowAt(1);
    c.model.setRowTexts(1, 1, c.model.captions());
    QCOMPARE(column(c.model, 1), QStringList({"A", "1", "2", "3"}));
    c.model.insertRowAt(5); // after the last row
    QCOMPARE(c.model.rows(), 5);
    c.model.deleteRowAt(1);
    c.model.deleteRowAt(4);
    QCOMPARE(column(c.model, 1), QStringList({"1", "2", "3"}));
    QCOMPARE(column(c.model, 2), QStringList({"a", "b", "c"}));
    c.model.deleteRowAt(2);
    QCOMPARE(column(c.model, 2), QStringList({"a", "c"}));
    c.model.deleteRowAt(0); // not a data row
    c.model.insertRowAt(9);
    QCOMPARE(c.model.rows(), 2);
}

void TestGridModel::rewritingCellsKeepsEveryText()
{
    // Texts that grow and shrink again and again make the store recycle its
    // buffer; every cell must still read back what was written last.
    GridModel m;
    m.setColumns(3);
    m.setRows(50);
    QHash<QPair<int, int>, QString> expected;
    for (int i = 0; i < 20000; ++i) {
        const int col = i % 3 + 1;
        const int row = (i * 7) % 50 + 1;
        const QString text = QString("第%1次").arg(i) + QString(i % 40, QChar(u'文'));
        m.setText(col, row, text);
        expected[{col, row}] = text;
        if (i % 5000 == 4999) {
            m.insertRowAt(1);
            m.deleteRowAt(1);
            m.setText(col, row, m.text(col, row)); // a cell copied onto itself
        }
    }
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QCOMPARE(m.text(it.key().first, it.key().second), it.value());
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
        fill(c.model, {{"x", "y", "z"}, {"1", "2", "3"}, {"4", "5", "6"}});
        c.model.setColumnHidden(3, true);
        QVERIFY(q.exec("Select FName as 收信人姓名, FDate as 打印日期, FID From t Order By FID"));
        c.model.showQuery(q);
        QCOMPARE(c.model.captions(), QStringList({"收信人姓名", "打印日期", "FID"}));
        QCOMPARE(c.model.rows(), 2);
        QCOMPARE(c.model.rowTexts(1), QStringList({"张三", "2024-03-05", "1"}));
        QCOMPARE(c.model.rowTexts(2), QStringList({"", "", "2"}));
        QVERIFY(c.model.isColumnHidden(3)); // the key column stays hidden across reloads
        QVERIFY(q.exec("Select FName as 姓名 From t Where FID > 5"));
        c.model.showQuery(q);
        QCOMPARE(c.model.rows(), 0);
        QCOMPARE(c.model.columns(), 1);
    }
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
    QTest::newRow("numbers by value") << QStringList{"10", "9", "-1", "2.5", "100", "+3"}
                                      << QStringList{"-1", "2.5", "+3", "9", "10", "100"};
    QTest::newRow("empty cells first") << QStringList{"3", "", "1"} << QStringList{"", "1", "3"};
    QTest::newRow("dates by value")
        << QStringList{"2024-03-01", "2023-12-31", "2024/1/15", "2024年2月3日", "2024-01-15 08:30"}
        << QStringList{"2023-12-31", "2024/1/15", "2024-01-15 08:30", "2024年2月3日", "2024-03-01"};
    QTest::newRow("digits inside text by value")
        << QStringList{"中山路10号", "中山路9号", "中山路100号"}
        << QStringList{"中山路9号", "中山路10号", "中山路100号"};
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
    QCOMPARE(column(c.model, 1), ascending);
    c.model.sort(0, Qt::DescendingOrder);
    QStringList descending = ascending;
    std::reverse(descending.begin(), descending.end());
    QCOMPARE(column(c.model, 1), descending);
}

void TestGridModel::captionClicksAlternatePerColumn()
{
    Checked c;
    fill(c.model, {{"2", "乙"}, {"1", "甲"}, {"3", "丙"}});
    QCOMPARE(c.model.sortByCaption(1), Qt::AscendingOrder);
    QCOMPARE(column(c.model, 1), QStringList({"1", "2", "3"}));
    QCOMPARE(c.model.sortByCaption(1), Qt::DescendingOrder);
    QCOMPARE(column(c.model, 1), QStringList({"3", "2", "1"}));
    QCOMPARE(c.model.sortByCaption(2), Qt::AscendingOrder); // another column starts ascending
    QCOMPARE(column(c.model, 2), QStringList({"丙", "甲", "乙"}));
    QCOMPARE(c.model.sortByCaption(1), Qt::AscendingOrder);
    // A new list starts every column ascending again.
    QCOMPARE(c.model.sortByCaption(1), Qt::DescendingOrder);
    fill(c.model, {{"2", "乙"}, {"1", "甲"}});
    QCOMPARE(c.model.sortByCaption(1), Qt::AscendingOrder);
}

void TestGridModel::sortMovesWholeRowsAndKeepsPersistentIndexes()
{
    Checked c;
    fill(c.model, {{"王", "1", "a"}, {"李", "2", "b"}, {"王", "3", "c"}, {"李", "4", "d"}});
    c.model.setColumnHidden(3, true);
    const QPersistentModelIndex third = c.model.index(2, 2); // row 3, "c"
    c.model.sortByCaption(1);
    // Equal names keep their earlier order; the hidden column moves along.
    QCOMPARE(column(c.model, 2), QStringList({"2", "4", "1", "3"}));
    QCOMPARE(column(c.model, 3), QStringList({"b", "d", "a", "c"}));
    QCOMPARE(third.row(), 3);
    QCOMPARE(third.data().toString(), QString("c"));
    c.model.sortByCaption(1);
    QCOMPARE(column(c.model, 2), QStringList({"1", "3", "2", "4"}));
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
    QTest::newRow("bad time") << "2024-02-29 24:00" << false << false;
    QTest::newRow("chinese date") << "2024年2月9日" << false << true;
}

void TestGridModel::parsers()
{
    QFETCH(QString, text);
    QFETCH(bool, number);
    QFETCH(bool, date);
    QCOMPARE(GridSorter::parseNumber(text, nullptr), number);
    QCOMPARE(GridSorter::parseDate(text, nullptr), date);
}

QTEST_MAIN(TestGridModel)
#include "test_grid_model.moc"
