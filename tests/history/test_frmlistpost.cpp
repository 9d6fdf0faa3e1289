/*
 * Tests the window that lists saved envelopes against a database made anew for each test.
 * Envelopes are inserted with SQL before the window is built, then the filter boxes, the grid and
 * the toolbar actions are used as a user would, and the result is read from the grid, the recorded
 * messages or the table itself. The clock is fixed because the default date range is taken from
 * it. Grid columns and rows count from 1, while the view and its model below count from 0.
 */
#include "1-platform/Clock.h"
#include "2-db/Database.h"
#include "3-components/GridModel.h"
#include "3-components/SearchMemory.h"
#include "4-widgets/DataGrid.h"
#include "6-history/ui/FrmListPost.h"
#include "support/TestAppFolder.h"
#include "support/TestServices.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QtTest>

class TestFrmListPost : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void opensWithTheFullList();
    void typingOnAnEmptyHistory();
    void typingNeedsACondition();
    void typingIgnoresTheDateRange();
    void nothingMatchingShowsTheFullListAgain();
    void dateRange_data();
    void dateRange();
    void markingFlipsTheRowInPlace();
    void actionsFollowTheClickedRowAfterASort();
    void deleteOneKeepsTheFilterControls();
    void deleteAllUnderAFilterDeletesEverything();
    void emptyGridCommands();
    void aLongHistoryShowsItsFirstScreenThenEveryRow();
    void closingTheLastListReleasesWhatItRead();

private:
    void addEnvelope(const QString& name, const QString& date, const QString& posted = {});
    void click(FrmListPost& w, int column, int row);
    QStringList column(FrmListPost& w, int column);
    // Empty in an ordinary run. It holds a value only when the tests are run on lists read page by
    // page, and must then last as long as the windows of the test.
    std::optional<LongListsFrom> m_longLists;
    std::unique_ptr<TestAppFolder> m_app;
    std::unique_ptr<RecordingMessageBoxes> m_boxes;
};

void TestFrmListPost::init()
{
    // history_frmlistpost_windowed runs every case on a list read page by page.
    if (qEnvironmentVariableIsSet("QEL_WINDOWED_LISTS"))
        m_longLists.emplace(0);
    m_app = std::make_unique<TestAppFolder>();
    QVERIFY(m_app->openDatabase());
    // The date boxes start at the first of January and end today, so with a moving clock the
    // expected dates and the rows in range would change.
    Clock::setFixed(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
    m_boxes = std::make_unique<RecordingMessageBoxes>();
}

void TestFrmListPost::cleanup()
{
    // Undoes init in reverse order, so the recorder goes first and the setting for long lists
    // last. Resetting that setting does nothing if it was never made.
    m_boxes.reset();
    Clock::useSystem();
    m_app.reset();
    m_longLists.reset();
}

// An envelope without a posted state is stored as 信件未寄出, not yet sent. A failed insert marks the
// test as failed but returns only from this helper, so the test itself runs on.
void TestFrmListPost::addEnvelope(const QString& name, const QString& date, const QString& posted)
{
    QVERIFY(execSql("INSERT INTO Qel_ZuziZozoSave (FPostType, FClientName, FPostPrintDate, "
                    "FQianShou) VALUES ('DL号信封', ?, ?, ?)",
                    {name, date, posted.isEmpty() ? QString("信件未寄出") : posted}));
}

// Column and row count from 1, so click(w, 1, 1) reaches index(0, 0) of the model. The click lands
// in the middle of the cell, so callers show the window first to have it laid out.
void TestFrmListPost::click(FrmListPost& w, int column, int row)
{
    QTableView* view = w.grid()->view();
    const QRect rect = view->visualRect(view->model()->index(row - 1, column - 1));
    QVERIFY(rect.isValid());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
}

// Reads one column from top to bottom as the grid has it now, after any filter or sort. An empty
// grid gives an empty list.
QStringList TestFrmListPost::column(FrmListPost& w, int column)
{
    QStringList list;
    for (int r = 1; r <= w.grid()->rows(); ++r)
        list << w.grid()->text(column, r);
    return list;
}

void TestFrmListPost::opensWithTheFullList()
{
    addEnvelope("张三", "2026-03-01");
    addEnvelope("李四", "2025-03-01", "信件已寄出");
    FrmListPost w;
    QCOMPARE(w.windowTitle(), QString("历史信封数据查询"));
    // The envelope of 2025 is listed although the start date is in 2026: the range has no effect
    // until its check box is ticked, and until then the start date is disabled.
    QCOMPARE(w.grid()->rows(), 2);
    QCOMPARE(w.grid()->caption(1), QString("信封类型"));
    QCOMPARE(w.grid()->caption(11), QString("开票人"));
    QVERIFY(w.grid()->isColumnHidden(12));
    QCOMPARE(w.findChild<QDateEdit*>("DTPStartDate")->date(), QDate(2026, 1, 1));
    QCOMPARE(w.findChild<QDateEdit*>("DTPEndDate")->date(), QDate(2026, 12, 15));
    QVERIFY(!w.findChild<QDateEdit*>("DTPStartDate")->isEnabled());
    QVERIFY(m_boxes->shown.isEmpty());
}

void TestFrmListPost::typingOnAnEmptyHistory()
{
    FrmListPost w;
    w.findChild<QLineEdit*>("TxtConditions")->setText("张");
    // No condition is chosen here either, yet the only message is the one about the empty history,
    // so that check must come before the one for a condition.
    QCOMPARE(m_boxes->texts(),
             QStringList{"您没有保存过任何历史信封信息，请在开信封后将开单信息保存后再进行查询！"});
    QCOMPARE(m_boxes->last().caption, QString("鹭岚软件提示"));
}

void TestFrmListPost::typingNeedsACondition()
{
    addEnvelope("张三", "2026-03-01");
    FrmListPost w;
    w.findChild<QLineEdit*>("TxtConditions")->setText("张");
    QCOMPARE(m_boxes->texts(), QStringList{"请从左侧下拉框中选择查询条件后再输入查询内容！"});
    // Text in the condition box that names no entry: the query fails and says so.
    m_boxes->clear();
    w.findChild<QComboBox*>("CmbConditions")->setEditText("按姓名");
    w.findChild<QLineEdit*>("TxtConditions")->setText("张三");
    QVERIFY(m_boxes->last().text.startsWith("查询失败！\n"));
    QCOMPARE(m_boxes->last().caption, QString("错误提示"));
    // A failed query leaves the rows that were already in the grid.
    QCOMPARE(w.grid()->rows(), 1);
}

void TestFrmListPost::typingIgnoresTheDateRange()
{
    addEnvelope("张三", "2026-03-01");
    addEnvelope("张小明", "2020-03-01");
    addEnvelope("李四", "2026-03-01");
    FrmListPost w;
    w.findChild<QCheckBox*>("Check1")->setChecked(true);
    // The range runs from 2026-01-01 to 2026-12-15, so the envelope of 2020 drops out and two are
    // left.
    QCOMPARE(w.grid()->rows(), 2);
    w.findChild<QComboBox*>("CmbConditions")->setCurrentText("按收信人姓名过滤");
    w.findChild<QLineEdit*>("TxtConditions")->setText("张");
    // Again two rows, but not the same ones: typing filters by name alone, so 张小明 of 2020 comes
    // back and 李四 goes.
    QCOMPARE(w.grid()->rows(), 2);
    QStringList names = column(w, 4);
    // Sorted first, so the test does not depend on the order in which the list gives the names.
    names.sort();
    QCOMPARE(names, (QStringList{"张三", "张小明"}));
    // Switching the check box off and on applies both conditions.
    w.findChild<QCheckBox*>("Check1")->setChecked(false);
    QCOMPARE(w.grid()->rows(), 2);
    w.findChild<QCheckBox*>("Check1")->setChecked(true);
    QCOMPARE(column(w, 4), QStringList{"张三"});
    QVERIFY(m_boxes->shown.isEmpty());
}

void TestFrmListPost::nothingMatchingShowsTheFullListAgain()
{
    addEnvelope("张三", "2026-03-01");
    addEnvelope("李四", "2026-03-01");
    FrmListPost w;
    w.findChild<QComboBox*>("CmbConditions")->setCurrentText("按收信人姓名过滤");
    auto* text = w.findChild<QLineEdit*>("TxtConditions");
    text->setText("王");
    QCOMPARE(m_boxes->texts(), QStringList{"没有符合条件的信息，请重新输入过滤条件！"});
    // The window empties the field itself. That must not raise another message, which the
    // comparison above would not see but a user would.
    QVERIFY(text->text().isEmpty());
    QCOMPARE(w.grid()->rows(), 2);
}

void TestFrmListPost::dateRange_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<int>("rows");
    // The envelopes of 03-01 and 06-01 lie on the bounds and count, the one of 06-02 does not,
    // which gives 2.
    QTest::newRow("both bounds included") << QDate(2026, 3, 1) << QDate(2026, 6, 1) << 2;
    QTest::newRow("start after end") << QDate(2026, 6, 1) << QDate(2026, 3, 1) << 0;
}

void TestFrmListPost::dateRange()
{
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(int, rows);
    addEnvelope("张三", "2026-03-01");
    addEnvelope("李四", "2026-06-01");
    addEnvelope("王五", "2026-06-02");
    FrmListPost w;
    w.findChild<QDateEdit*>("DTPEndDate")->setDate(end);
    w.findChild<QDateEdit*>("DTPStartDate")->setDate(start);
    // Messages from setting the dates are dropped, so what is checked below comes from ticking the
    // box.
    m_boxes->clear();
    w.findChild<QCheckBox*>("Check1")->setChecked(true);
    // An empty range leaves the grid empty, unlike a typed text without a match, which brings the
    // full list back.
    QCOMPARE(w.grid()->rows(), rows);
    if (rows == 0)
        QCOMPARE(m_boxes->texts(),
                 QStringList{"在选择的日期范围内没有符合条件的信息，请重新选择查询日期！"});
    else
        QVERIFY(m_boxes->shown.isEmpty());
}

void TestFrmListPost::markingFlipsTheRowInPlace()
{
    addEnvelope("张三", "2026-03-01");
    addEnvelope("李四", "2026-03-02", "信件已寄出");
    FrmListPost w;
    w.show();
    auto* mark = w.findChild<QAction*>("ToolBarQianShou");
    // The row is looked up by name, so the order of the list does not matter. indexOf counts from
    // 0 and the grid from 1.
    const int row = column(w, 4).indexOf("李四") + 1;
    click(w, 2, row);
    QCOMPARE(mark->text(), QString("取消寄出"));
    // The refusal serves one question only. The next trigger has no answer set and goes through,
    // as the changed row below shows.
    m_boxes->answers = {MsgAnswer::No};
    mark->trigger();
    QCOMPARE(m_boxes->last().text, QString("取消当前记录的信件已寄出吗?"));
    QCOMPARE(m_boxes->last().icon, MsgIcon::Question);
    QCOMPARE(w.grid()->text(3, row), QString("信件已寄出"));
    mark->trigger();
    // The same row number is read before and after, so the change must be made in the grid without
    // moving the row.
    QCOMPARE(w.grid()->text(3, row), QString("信件未寄出"));
    QCOMPARE(w.grid()->text(4, row), QString("李四"));
    QCOMPARE(mark->text(), QString("确认寄出"));
    // The grid alone could show a change that was never saved, so the table is asked as well.
    QCOMPARE(
        queryValue("SELECT FQianShou FROM Qel_ZuziZozoSave WHERE FClientName = '李四'").toString(),
        QString("信件未寄出"));
    mark->trigger();
    QCOMPARE(m_boxes->last().text, QString("确认当前记录的信件已寄出吗?"));
    QCOMPARE(w.grid()->text(3, row), QString("信件已寄出"));
}

void TestFrmListPost::actionsFollowTheClickedRowAfterASort()
{
    addEnvelope("甲", "2026-03-01");
    addEnvelope("乙", "2026-03-02");
    addEnvelope("丙", "2026-03-03");
    FrmListPost w;
    w.show();
    QHeaderView* header = w.grid()->view()->horizontalHeader();
    // The header counts from 0, so section 1 is grid column 2, the date. The point is the middle
    // of the heading, away from the edges where a drag would resize it.
    const int x = header->sectionViewportPosition(1) + header->sectionSize(1) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    // After the second click on the same heading the newest date is on top, the reverse of the
    // order of insertion.
    QCOMPARE(column(w, 2), (QStringList{"2026-03-03", "2026-03-02", "2026-03-01"}));
    click(w, 4, 2);
    w.findChild<QAction*>("ToolBarQianShou")->trigger();
    QCOMPARE(queryValue("SELECT FClientName FROM Qel_ZuziZozoSave WHERE FQianShou = '信件已寄出'")
                 .toString(),
             QString("乙"));
    // Row 1 is now 丙, which was inserted last. An action that went by the order of insertion would
    // delete 甲 instead.
    click(w, 4, 1);
    w.findChild<QAction*>("ToolBarDelete")->trigger();
    QCOMPARE(queryValue("SELECT count(*) FROM Qel_ZuziZozoSave WHERE FClientName = '丙'").toInt(),
             0);
    QCOMPARE(w.grid()->rows(), 2);
}

void TestFrmListPost::deleteOneKeepsTheFilterControls()
{
    addEnvelope("张三", "2026-03-01");
    addEnvelope("张四", "2026-03-01");
    addEnvelope("李四", "2026-03-01");
    FrmListPost w;
    w.show();
    w.findChild<QComboBox*>("CmbConditions")->setCurrentText("按收信人姓名过滤");
    w.findChild<QLineEdit*>("TxtConditions")->setText("张");
    QCOMPARE(w.grid()->rows(), 2);
    click(w, 1, 1);
    w.findChild<QAction*>("ToolBarDelete")->trigger();
    QCOMPARE(m_boxes->last().text, QString("确认删除当前记录吗?"));
    // The text stays in the field but no longer filters: only one 张 is left, so the two rows
    // counted next must include 李四.
    QCOMPARE(w.findChild<QLineEdit*>("TxtConditions")->text(), QString("张"));
    QCOMPARE(w.grid()->rows(), 2); // the full list of the two left
    QCOMPARE(Database::CountRows("Qel_ZuziZozoSave"), 2);
}

void TestFrmListPost::deleteAllUnderAFilterDeletesEverything()
{
    for (const char* name : {"张一", "张二", "张三", "李四"})
        addEnvelope(name, "2026-03-01");
    FrmListPost w;
    w.findChild<QComboBox*>("CmbConditions")->setCurrentText("按收信人姓名过滤");
    w.findChild<QLineEdit*>("TxtConditions")->setText("张");
    QCOMPARE(w.grid()->rows(), 3);
    // The first question is refused and all four envelopes must stay; the second trigger goes
    // through.
    m_boxes->answers = {MsgAnswer::No};
    w.findChild<QAction*>("ToolBarClear")->trigger();
    QCOMPARE(Database::CountRows("Qel_ZuziZozoSave"), 4);
    w.findChild<QAction*>("ToolBarClear")->trigger();
    QCOMPARE(m_boxes->last().text, QString("确认删除所有数据记录吗?"));
    // The filter showed three of the four envelopes. The command empties the whole table, 李四
    // included, and not just the rows in view.
    QCOMPARE(Database::CountRows("Qel_ZuziZozoSave"), 0);
    QCOMPARE(w.grid()->rows(), 0);
}

void TestFrmListPost::emptyGridCommands()
{
    FrmListPost w;
    w.findChild<QAction*>("ToolBarQianShou")->trigger();
    w.findChild<QAction*>("ToolBarDelete")->trigger();
    w.findChild<QAction*>("ToolBarClear")->trigger();
    w.findChild<QAction*>("ToolBarSort")->trigger();
    // Four commands give four messages and no question: on an empty grid nothing is asked, and the
    // sort button only explains how to sort.
    QCOMPARE(m_boxes->texts(),
             (QStringList{"没有可确认寄出的记录！", "没有可删除的记录！", "没有可删除的记录！",
                          "点击历史信封数据信息列表中各列标题即可按点击的标题进行升降序排列！"}));
}

void TestFrmListPost::aLongHistoryShowsItsFirstScreenThenEveryRow()
{
    // More rows than are read whole at opening, in two types given out of order.
    QVERIFY(execSql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                    "WHERE i < 20050) INSERT INTO Qel_ZuziZozoSave (FPostType, FClientName, "
                    "FPostPrintDate) SELECT CASE WHEN i % 2 THEN 'DL号信封' ELSE 'B6号信封' END, "
                    "'收信人' || i, '2026-03-01' FROM n"));
    {
        FrmListPost w;
        // Before the window is shown only the first 200 rows are in the grid.
        QCOMPARE(w.grid()->rows(), 200);
        QCOMPARE(w.grid()->text(1, 1), QString("B6号信封"));
        QCOMPARE(w.grid()->text(4, 1), QString("收信人2"));
        w.show();
        // The remaining rows arrive while events are processed, so the count is tried again until
        // it fits or the time runs out.
        QTRY_COMPARE(w.grid()->rows(), 20050);
        QCOMPARE(w.grid()->text(4, 1), QString("收信人2"));
        // The list is ordered by type, with B6号信封 first. Even numbers have that type, so 2 to
        // 20050 fill rows 1 to 10025, and the odd ones follow from row 10026, starting with 1.
        QCOMPARE(w.grid()->text(4, 10025), QString("收信人20050"));
        QCOMPARE(w.grid()->text(4, 10026), QString("收信人1"));
        QCOMPARE(w.grid()->text(4, 20050), QString("收信人20049"));
    }
    // A filter typed before the first screen is painted is not replaced.
    FrmListPost w;
    w.findChild<QComboBox*>("CmbConditions")->setCurrentText("按收信人姓名过滤");
    w.findChild<QLineEdit*>("TxtConditions")->setText("收信人2005");
    QCOMPARE(w.grid()->rows(), 2); // 收信人2005 and 收信人20050
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Gives a late reading of the full list time to happen; the count must still be 2 afterwards.
    QTest::qWait(50);
    QCOMPARE(w.grid()->rows(), 2);
    QVERIFY(m_boxes->shown.isEmpty());
}

void TestFrmListPost::closingTheLastListReleasesWhatItRead()
{
    addEnvelope("张三", "2026-03-01");
    addEnvelope("李四", "2026-03-01");
    // What the open lists have read for searching is counted here for all of them together, so the
    // test can watch it while windows come and go.
    const SearchMemory& memory = SearchMemory::current();
    {
        FrmListPost first;
        {
            FrmListPost second;
            second.findChild<QComboBox*>("CmbConditions")->setCurrentText("按收信人姓名过滤");
            second.findChild<QLineEdit*>("TxtConditions")->setText("张");
            second.findChild<QCheckBox*>("Check1")->setChecked(true);
            // 李四 fails the name and 张三 passes both conditions, so both kinds of filter have been
            // used before this window closes.
            QCOMPARE(second.grid()->rows(), 1);
        }
        QVERIFY(memory.bytesHeld() > 0); // the other list still uses it
    }
    // The inner blocks destroy the second window and then the first. Only after the last one is
    // gone must the count be exactly zero.
    QCOMPARE(memory.bytesHeld(), size_t(0));
}

QTEST_MAIN(TestFrmListPost)
#include "test_frmlistpost.moc"
