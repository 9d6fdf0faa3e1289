/*
 * Drives a DataGrid filled from a small in-memory SQLite table and checks clicks, typed
 * characters, sorting, hidden columns and row editing. The tests send input to the grid's inner
 * table view or header, then read the result back through the grid and its signals. The last two
 * tests also build a bare grid of their own and attach a model tester to it. The grid counts
 * columns and rows from 1, with row 0 for the captions, while the view and the model's indexes
 * count from 0.
 */
#include "3-components/GridModel.h"
#include "4-widgets/DataGrid.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QtTest>

class TestDataGrid : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs init before and cleanup after each test function, and again for each data row,
    // so no sorting or current cell carries over.
    void init();
    void cleanup();
    void showsQueryWithFirstRowCurrent();
    void cellAndCaptionClicks();
    void characterKeys_data();
    void characterKeys();
    void captionClickSortsOnlyWhenEnabled();
    void currentRowAndRowEditing();
    void hiddenColumnFollowsModel();
    void disabledGridTakesNoInput();
    void numberingFromOne();
    void insertAndDeleteMoveLaterRows();

private:
    QPoint cellCentre(int column, int row) const;
    QPoint captionCentre(int column) const;

    std::unique_ptr<DataGrid> m_grid;
};

void TestDataGrid::init()
{
    m_grid = std::make_unique<DataGrid>();
    m_grid->resize(700, 400);
    // A ":memory:" database lives only as long as its connection, so CREATE TABLE cannot meet a
    // table from the previous test.
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "grid");
    db.setDatabaseName(":memory:");
    QVERIFY(db.open());
    QSqlQuery q(db);
    QVERIFY(q.exec("CREATE TABLE t (FID INTEGER PRIMARY KEY, FName TEXT, FCode TEXT)"));
    // The key order 1, 2, 3 differs from the order by name and by code, so a sort on either
    // caption shows.
    QVERIFY(
        q.exec("INSERT INTO t VALUES (1,'张三','361000'),(2,'李四','100080'),(3,'王五','200001')"));
    QVERIFY(q.exec("Select FName as 收信人姓名, FCode as 邮政编码, FID From t Order By FID"));
    // The spy has to exist before the first showQuery, because filling the empty grid is what
    // reports row 1 as current, exactly once.
    QSignalSpy rowChanges(m_grid.get(), &DataGrid::currentRowChanged);
    m_grid->showQuery(q);
    QCOMPARE(rowChanges.size(), 1);
    QCOMPARE(rowChanges.first().at(0).toInt(), 1);
    m_grid->setColumnHidden(3, true);
    QVERIFY(q.exec("Select FName as 收信人姓名, FCode as 邮政编码, FID From t Order By FID"));
    m_grid->showQuery(q); // a reload keeps the key column hidden
    m_grid->show();
    // The tests compute click positions from the laid-out view, so the window must be on screen
    // first.
    QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
}

void TestDataGrid::cleanup()
{
    // The grid goes before the connection: Qt wants no query still in use on a connection that is
    // being removed.
    m_grid.reset();
    QSqlDatabase::removeDatabase("grid");
}

// Turns grid numbers into a position for a mouse event: cellCentre(2, 3) looks up index(2, 1). The
// result is in the coordinates of the view's viewport, so the event must be sent there and not to
// the view.
QPoint TestDataGrid::cellCentre(int column, int row) const
{
    return m_grid->view()->visualRect(m_grid->model()->index(row - 1, column - 1)).center();
}

// Takes the left edge of the section plus half its width, so column 2 uses section 1. The result
// is for the header's own viewport, and the column must be visible, since a hidden section has no
// width.
QPoint TestDataGrid::captionCentre(int column) const
{
    QHeaderView* h = m_grid->view()->horizontalHeader();
    return {h->sectionViewportPosition(column - 1) + h->sectionSize(column - 1) / 2,
            h->height() / 2};
}

void TestDataGrid::showsQueryWithFirstRowCurrent()
{
    QCOMPARE(m_grid->objectName(), QString("FpSpreadMain"));
    QCOMPARE(m_grid->rows(), 3);
    QCOMPARE(m_grid->columns(), 3);
    QCOMPARE(m_grid->text(1, 0), QString("收信人姓名"));
    // The header's model counts sections from 0, so section 1 is column 2.
    QCOMPARE(m_grid->view()->horizontalHeader()->model()->headerData(1, Qt::Horizontal).toString(),
             QString("邮政编码"));
    QCOMPARE(m_grid->text(1, 2), QString("李四"));
    QCOMPARE(m_grid->currentRow(), 1);
    QCOMPARE(m_grid->currentColumn(), 1);
    QVERIFY(m_grid->view()->isColumnHidden(2));
}

void TestDataGrid::cellAndCaptionClicks()
{
    QSignalSpy clicks(m_grid.get(), &DataGrid::cellClicked);
    QSignalSpy doubles(m_grid.get(), &DataGrid::cellDoubleClicked);
    QSignalSpy rowChanges(m_grid.get(), &DataGrid::currentRowChanged);
    QTest::mouseClick(m_grid->view()->viewport(), Qt::LeftButton, {}, cellCentre(2, 3));
    QCOMPARE(clicks.size(), 1);
    // The signal carries the column, then the row. takeFirst also removes it from the spy, so the
    // next size check counts new signals only.
    QCOMPARE(clicks.takeFirst(), QVariantList({2, 3}));
    QCOMPARE(rowChanges.size(), 1);
    QCOMPARE(rowChanges.takeFirst(), QVariantList({3}));
    QCOMPARE(m_grid->currentRow(), 3);
    QTest::mouseClick(m_grid->view()->viewport(), Qt::LeftButton, {}, cellCentre(1, 2));
    QTest::mouseDClick(m_grid->view()->viewport(), Qt::LeftButton, {}, cellCentre(1, 2));
    QCOMPARE(doubles.size(), 1);
    QCOMPARE(doubles.takeFirst(), QVariantList({1, 2}));
    QWidget* header = m_grid->view()->horizontalHeader()->viewport();
    // Drops the clicks recorded on cell (1, 2), so that the count of one below belongs to the
    // caption.
    clicks.clear();
    QTest::mouseClick(header, Qt::LeftButton, {}, captionCentre(1));
    QCOMPARE(clicks.size(), 1);
    QCOMPARE(clicks.takeFirst(), QVariantList({1, 0}));
    QTest::mouseClick(header, Qt::LeftButton, {}, captionCentre(2));
    QTest::mouseDClick(header, Qt::LeftButton, {}, captionCentre(2));
    QCOMPARE(doubles.size(), 1);
    QCOMPARE(doubles.takeFirst(), QVariantList({2, 0}));
}

// Each row holds a key, the text its event carries and the character code expected from the grid;
// -1 means that no signal may come.
void TestDataGrid::characterKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code");
    QTest::newRow("letter") << int(Qt::Key_W) << "w" << int('w');
    QTest::newRow("digit") << int(Qt::Key_3) << "3" << int('3');
    QTest::newRow("enter") << int(Qt::Key_Return) << "\r" << 13;
    QTest::newRow("space") << int(Qt::Key_Space) << " " << 32;
    QTest::newRow("arrow: no character") << int(Qt::Key_Down) << "" << -1;
}

void TestDataGrid::characterKeys()
{
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(int, code);
    QSignalSpy typed(m_grid.get(), &DataGrid::characterTyped);
    // Built by hand so that the event carries exactly the key and text of the data row. sendEvent
    // returns after delivery, so the spy can be read at once.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(m_grid->view(), &press);
    if (code < 0) {
        QCOMPARE(typed.size(), 0);
        QCOMPARE(m_grid->currentRow(), 2); // the arrow still moves
    } else {
        QCOMPARE(typed.size(), 1);
        QCOMPARE(typed.first().at(0).toInt(), code);
        QCOMPARE(m_grid->currentRow(), 1); // typing does not jump to a row
    }
}

void TestDataGrid::captionClickSortsOnlyWhenEnabled()
{
    QWidget* header = m_grid->view()->horizontalHeader()->viewport();
    // Sorting is still off here, so the click must leave 张三 in row 1.
    QTest::mouseClick(header, Qt::LeftButton, {}, captionCentre(1));
    QCOMPARE(m_grid->text(1, 1), QString("张三"));
    m_grid->setCaptionSorting(true);
    // Rows in the order read: no arrow on any caption.
    QHeaderView* captions = m_grid->view()->horizontalHeader();
    QCOMPARE(captions->sortIndicatorSection(), -1);
    m_grid->setCurrentCell(1, 1); // 张三
    // Created after setCurrentCell, so that it records only the row change caused by sorting.
    QSignalSpy rowChanges(m_grid.get(), &DataGrid::currentRowChanged);
    QTest::mouseClick(header, Qt::LeftButton, {}, captionCentre(1));
    // The rows now run 李四, 王五, 张三, by reading (Li, Wang, Zhang) and not by code point, where 张
    // (U+5F20) comes before 李 (U+674E). The code and key beside the name show that whole rows
    // move.
    QCOMPARE(m_grid->rowTexts(1), QStringList({"李四", "100080", "2"}));
    QCOMPARE(m_grid->text(1, 3), QString("张三"));
    // The active cell stays on its record.
    QCOMPARE(m_grid->currentRow(), 3);
    QCOMPARE(rowChanges.size(), 1);
    QCOMPARE(rowChanges.takeFirst(), QVariantList({3}));
    // A second click on the same caption reverses the order, which brings 张三 back to the top.
    QTest::mouseClick(header, Qt::LeftButton, {}, captionCentre(1));
    QCOMPARE(m_grid->text(1, 1), QString("张三"));
    // Another caption starts ascending again: 100080 is the smallest code and brings its key 2
    // along. Column 2 is section 1 for the arrow.
    QTest::mouseClick(header, Qt::LeftButton, {}, captionCentre(2));
    QCOMPARE(m_grid->text(2, 1), QString("100080"));
    QCOMPARE(m_grid->text(3, 1), QString("2"));
    QCOMPARE(captions->sortIndicatorSection(), 1);
    QCOMPARE(captions->sortIndicatorOrder(), Qt::AscendingOrder);
    // Read again, the rows are in the query's order and the arrow goes.
    QSqlQuery q(QSqlDatabase::database("grid"));
    QVERIFY(q.exec("Select FName as 收信人姓名, FCode as 邮政编码, FID From t Order By FID"));
    m_grid->showQuery(q);
    QCOMPARE(captions->sortIndicatorSection(), -1);
}

void TestDataGrid::currentRowAndRowEditing()
{
    QSignalSpy rowChanges(m_grid.get(), &DataGrid::currentRowChanged);
    // The column comes first here: column 2, row 3.
    m_grid->setCurrentCell(2, 3);
    QCOMPARE(m_grid->currentRow(), 3);
    QCOMPARE(m_grid->currentColumn(), 2);
    QCOMPARE(rowChanges.takeFirst(), QVariantList({3}));
    m_grid->setCurrentCell(1, 9); // no such row: stays
    QCOMPARE(m_grid->currentRow(), 3);

    m_grid->insertRowAt(1);
    // setRowTexts takes the row as its first argument, text as its second: setRowTexts(4, 1, ...)
    // below fills the cell that text(1, 4) reads.
    m_grid->setRowTexts(1, 1, {"收信人姓名", "邮政编码", "FID"});
    QCOMPARE(m_grid->rows(), 4);
    QCOMPARE(m_grid->text(1, 2), QString("张三"));
    m_grid->deleteRowAt(1);
    // The count has gone from 3 to 4 and back, so this adds row 4 at the end.
    m_grid->setRows(m_grid->rows() + 1);
    m_grid->setRowTexts(4, 1, {"赵六", "361001", "4"});
    QCOMPARE(m_grid->text(1, 4), QString("赵六"));
    // Reads the same cell through the view's model, where row 4, column 1 is index (3, 0).
    QCOMPARE(m_grid->view()->model()->data(m_grid->model()->index(3, 0)).toString(),
             QString("赵六"));
    // Without rows there is no current one, which the grid reports as 0.
    m_grid->setRows(0);
    QCOMPARE(m_grid->currentRow(), 0);
}

void TestDataGrid::hiddenColumnFollowsModel()
{
    m_grid->setColumnHidden(1, true);
    QVERIFY(m_grid->view()->isColumnHidden(0));
    m_grid->setColumnHidden(1, false);
    QVERIFY(!m_grid->view()->isColumnHidden(0));
    // init hid column 3; hiding and showing column 1 must not bring it back, neither in the grid
    // nor in the view.
    QVERIFY(m_grid->isColumnHidden(3));
    QVERIFY(m_grid->view()->isColumnHidden(2));
}

void TestDataGrid::disabledGridTakesNoInput()
{
    // Sorting is on so that a caption click that got through would put 李四 first and fail the text
    // check below.
    m_grid->setCaptionSorting(true);
    m_grid->setEnabled(false);
    QSignalSpy clicks(m_grid.get(), &DataGrid::cellClicked);
    QSignalSpy typed(m_grid.get(), &DataGrid::characterTyped);
    QTest::mouseClick(m_grid->view()->viewport(), Qt::LeftButton, {}, cellCentre(1, 3));
    QTest::mouseClick(m_grid->view()->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      captionCentre(1));
    QTest::keyClick(m_grid->view(), Qt::Key_A);
    QCOMPARE(clicks.size(), 0);
    QCOMPARE(typed.size(), 0);
    QCOMPARE(m_grid->currentRow(), 1);
    QCOMPARE(m_grid->text(1, 1), QString("张三"));
    m_grid->setEnabled(true);
    // The same click now works, so it was the disabled state that stopped it before and not a
    // wrong position.
    QTest::mouseClick(m_grid->view()->viewport(), Qt::LeftButton, {}, cellCentre(1, 3));
    QCOMPARE(m_grid->currentRow(), 3);
}

namespace {
// Collects one column from row 1 down, without the caption; a grid with no rows gives an empty
// list.
QStringList column(const DataGrid& g, int c)
{
    QStringList texts;
    for (int r = 1; r <= g.rows(); ++r)
        texts.append(g.text(c, r));
    return texts;
}
} // namespace

void TestDataGrid::numberingFromOne()
{
    DataGrid g;
    // Watches the model's signals and checks its consistency as it changes; in this mode a
    // violation fails the running test.
    QAbstractItemModelTester tester(g.model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    g.setColumns(4);
    g.setCaptions({"登陆名称", "用户姓名", "说明", "FID"});
    g.setRows(500);
    QCOMPARE(g.rows(), 500);
    QCOMPARE(g.text(2, 0), QString("用户姓名")); // row 0 is the caption row
    g.setRowTexts(1, 1, {"admin", "管理员", "", "1"});
    g.setText(3, 2, "备注");
    g.setText(1, 0, "登录名"); // writing row 0 changes the caption
    QCOMPARE(g.caption(1), QString("登录名"));
    QCOMPARE(g.rowTexts(1), QStringList({"admin", "管理员", "", "1"}));
    QCOMPARE(g.text(3, 2), QString("备注"));
    // Outside the grid: nothing to read, writes are ignored.
    QCOMPARE(g.text(5, 1), QString());
    QCOMPARE(g.text(1, 501), QString());
    // Columns run from 1 to 4 and rows end at 500, so each of these writes lies one step outside,
    // and none may enlarge the grid.
    g.setText(5, 1, "x");
    g.setText(1, 501, "x");
    g.setText(0, 1, "x");
    QCOMPARE(g.columns(), 4);
    QCOMPARE(g.rows(), 500);
    // More rows than data, then cut back to the filled ones.
    g.setRows(2);
    QCOMPARE(g.rows(), 2);
    QCOMPARE(g.rowTexts(1), QStringList({"admin", "管理员", "", "1"}));
    // Row 3 was cut off and is added again, so it must come back with four empty texts.
    g.setRows(3);
    QCOMPARE(g.rowTexts(3), QStringList({"", "", "", ""}));
    g.setColumnHidden(4, true);
    QVERIFY(g.isColumnHidden(4));
    QVERIFY(!g.isColumnHidden(1));
    // The model counts columns from 0, so 3 is the grid's column 4.
    QVERIFY(g.model()->isHidden(3));
    // Empties the cells only; captions and hidden columns stay.
    g.model()->clearTexts();
    QCOMPARE(g.rowTexts(1), QStringList({"", "", "", ""}));
    QCOMPARE(g.caption(4), QString("FID"));
    QVERIFY(g.isColumnHidden(4));
}

void TestDataGrid::insertAndDeleteMoveLaterRows()
{
    DataGrid g;
    QAbstractItemModelTester tester(g.model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    int i = 0;
    const QList<QStringList> rows{{"1", "a"}, {"2", "b"}, {"3", "c"}};
    // Hands out one row per call and returns false once the list is used up. i is captured by
    // reference, so it keeps its place between calls.
    g.model()->showRows({"A", "B", "C"}, [&](QStringList& row) {
        if (i >= rows.size())
            return false;
        row = rows.at(i++);
        return true;
    });
    g.insertRowAt(1);
    g.setRowTexts(1, 1, g.model()->captions());
    QCOMPARE(column(g, 1), QStringList({"A", "1", "2", "3"}));
    // Four rows exist, so position 5 is just past the end and appends an empty row.
    g.insertRowAt(5); // after the last row
    QCOMPARE(g.rows(), 5);
    g.deleteRowAt(1);
    // Deleting row 1 moved the empty row from 5 to 4.
    g.deleteRowAt(4);
    QCOMPARE(column(g, 1), QStringList({"1", "2", "3"}));
    QCOMPARE(column(g, 2), QStringList({"a", "b", "c"}));
    g.deleteRowAt(2);
    QCOMPARE(column(g, 2), QStringList({"a", "c"}));
    g.deleteRowAt(0); // not a data row
    // With two rows left, position 9 is beyond the end and does nothing, just as row 0 does for
    // deleting.
    g.insertRowAt(9);
    QCOMPARE(g.rows(), 2);
}

// The .moc include below is needed because the Q_OBJECT class is declared in a .cpp.
QTEST_MAIN(TestDataGrid)
#include "test_data_grid.moc"
