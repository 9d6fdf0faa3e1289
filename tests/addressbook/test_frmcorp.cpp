/*
 * Tests of the address book window and its entry dialog, run against a real database in a folder
 * made for each case. A case puts recipients into the table with SQL, opens the window, works its
 * actions and boxes through their object names, then compares the grid, the table and the recorded
 * messages. Message boxes and file dialogs are replaced by scripted ones, so answers are set, and
 * work for the modal entry dialog arranged, before the action that needs them is triggered. Grid
 * columns and rows count from 1 with the column given first, while the Qt model below them counts
 * from 0.
 */
#include "2-db/Database.h"
#include "3-components/GridModel.h"
#include "3-components/SheetExport.h"
#include "4-widgets/DataGrid.h"
#include "5-settings/CommonVar.h"
#include "6-addressbook/PinyinCode.h"
#include "6-addressbook/RecipientListQuery.h"
#include "6-addressbook/RecipientStore.h"
#include "6-addressbook/RecipientTextIndex.h"
#include "6-addressbook/ui/FrmCorp.h"
#include "6-addressbook/ui/FrmCorpInput.h"
#include "support/ModalDialogs.h"
#include "support/TestAppFolder.h"
#include "support/TestServices.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTimer>
#include <QtTest>

namespace {
// Title of the window's plain notices. Questions are titled 询问 instead and a failed query 错误提示, so
// the cases compare captions as well as texts.
const QString kCaption = QStringLiteral("鹭岚软件提示");
// The ten columns in grid order: 收信人姓名 is column 2 and FID, which the window hides, is column 10.
// The export has to write the same ten as its first row.
const QStringList kCaptions{
    "收信人编号",       "收信人姓名", "收信人助记码", "收信人称呼", "收信人单位名称",
    "收信人单位助记码", "收信人地址", "联系电话",     "邮政编码",   "FID"};
// Calls fn whenever `watched` receives an event of `type`.
class EventWatch : public QObject
{
public:
    // The watcher does not own `watched`. Qt drops an event filter when the filter object is
    // destroyed, so a watcher on the stack ends with its block, and whatever fn captures by
    // reference must live as long.
    EventWatch(QObject* watched, QEvent::Type type, std::function<void()> fn)
        : m_type(type), m_fn(std::move(fn))
    {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override
    {
        // This runs before the watched object handles the event, so at a paint fn sees the layout
        // that is about to be drawn.
        if (e->type() == m_type)
            m_fn();
        // False lets the event travel on; true would swallow it and the watched widget would not
        // paint.
        return false;
    }

private:
    QEvent::Type m_type;
    std::function<void()> m_fn;
};
} // namespace

// The address book window and its entry dialog, driven by their object names.
class TestFrmCorp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init before and cleanup after each data row, not just each test, so no row
    // sees the recipients or messages of another.
    void init();
    void cleanup();
    // A slot ending in _data fills the table of rows for the test of the same name, which then
    // runs once per row.
    void opensInEitherMode_data();
    void opensInEitherMode();
    void emptyAddressBook();
    void filterNeedsACondition();
    void filterByNameCodeFindsItAnywhere();
    void filterMatchingNothingShowsEverythingAgain();
    void decliningADeleteStillReloads();
    void deleteRemovesTheRecipient();
    void exportWritesTheCaptionRowFirst();
    void longListIsReadAndSortedByTheDatabase();
    void filterShowsTheFirstScreenThenEveryMatch_data();
    void filterShowsTheFirstScreenThenEveryMatch();
    void exportCancelledWritesNothing();
    void exportRefusesMoreRowsThanASheetHolds();
    void pickingFromTheCaptionRowKeepsTheWindow();
    void pickingHandsOverFourFields_data();
    void pickingHandsOverFourFields();
    void aKeyInMaintenanceCopiesNothing_data();
    void aKeyInMaintenanceCopiesNothing();
    void addAppendsTheStoredRowWithoutReloading();
    void queueForBatch_data();
    void queueForBatch();
    void editFromTheToolbarReplacesTheRow();

    void entryChecksComeInOrder_data();
    void entryChecksComeInOrder();
    void entryDuplicateTakesTheStoredSpelling();
    void entrySaveAndAddAfterAnEdit();
    void entryCodesFollowTheBoxes();
    void entryTabOrderAndEnter();

private:
    // Returns the FID of the row it inserts. The address has a default because the entry dialog
    // refuses an empty one, while organisation and postal code may stay empty.
    int addRecipient(const QString& name, const QString& organisation = {},
                     const QString& address = QStringLiteral("厦门市思明区1号"),
                     const QString& postalCode = {});
    QAction* action(QWidget& w, const char* name);
    QStringList names(FrmCorp& w);
    void chooseCondition(FrmCorp& w, const QString& entry);
    // Works the entry dialog once it is open inside exec().
    void whenEntryDialogOpens(const std::function<void(FrmCorpInput&)>& work);
    void setBox(QWidget& w, const char* name, const QString& text);
    QString box(QWidget& w, const char* name);
    int recipientCount();

    // Set only in the page-by-page run. Tests that need a certain threshold make their own
    // LongListsFrom on the stack, which is gone before cleanup runs.
    std::optional<LongListsFrom> m_longLists;
    std::unique_ptr<TestAppFolder> m_app;
    // Records each message with its caption, icon and buttons, and replies from `answers`.
    std::unique_ptr<RecordingMessageBoxes> m_boxes;
    // Records each request for a file name and replies from `answers`; an empty string stands for
    // a cancelled dialog.
    std::unique_ptr<ScriptedFileDialogs> m_files;
};

void TestFrmCorp::init()
{
    // addressbook_frmcorp_windowed runs every case on a list read page by page.
    if (qEnvironmentVariableIsSet("QEL_WINDOWED_LISTS"))
        m_longLists.emplace(0);
    // The folder and its database come first, because the cases insert rows and open windows on
    // that database straight away.
    m_app = std::make_unique<TestAppFolder>(false);
    QVERIFY(m_app->openDatabase());
    m_boxes = std::make_unique<RecordingMessageBoxes>();
    m_files = std::make_unique<ScriptedFileDialogs>();
}

void TestFrmCorp::cleanup()
{
    // Taken down in the reverse of init's order. The windows are locals of the tests, so they are
    // gone before the database is. Resetting a pointer that was not set does nothing, so this also
    // works after an init that stopped early.
    m_files.reset();
    m_boxes.reset();
    m_app.reset();
    m_longLists.reset();
}

// Writes to the table directly instead of through the store, so a case can start from rows the
// code under test had no hand in. The codes come from GetPYCode, so 张三 is stored with ZS. The
// salutation 先生 and phone 123 are fixed, and the recipient's number is left out.
int TestFrmCorp::addRecipient(const QString& name, const QString& organisation,
                              const QString& address, const QString& postalCode)
{
    execSql("INSERT INTO Qel_ZuziZozoClientList (FClientName, FClientNameZJF, FClientCorpName, "
            "FClientCorpZJF, FClientAdd, FClientYouBian, FClientChengHu, FClientPhone) "
            "VALUES (?, ?, ?, ?, ?, ?, '先生', '123')",
            {name, GetPYCode(name), organisation, GetPYCode(organisation), address, postalCode});
    // Relies on a new row getting the highest FID.
    return queryValue("SELECT MAX(FID) FROM Qel_ZuziZozoClientList").toInt();
}

QAction* TestFrmCorp::action(QWidget& w, const char* name)
{
    auto* a = w.findChild<QAction*>(name);
    // Callers use the pointer at once, so the warning leaves the missing name in the log first.
    if (!a)
        qWarning() << "no action" << name;
    return a;
}

// Reads the names in the order the grid shows them, which lets one comparison check filter, sort
// order and row count together.
QStringList TestFrmCorp::names(FrmCorp& w)
{
    QStringList list;
    for (int r = 1; r <= w.grid()->rows(); ++r)
        list << w.grid()->text(2, r);
    return list;
}

void TestFrmCorp::chooseCondition(FrmCorp& w, const QString& entry)
{
    auto* box = w.findChild<QComboBox*>("CmbConditions");
    // findText gives -1 for an entry that is not there; the comparison below then fails and names
    // the entry that was wanted.
    box->setCurrentIndex(box->findText(entry));
    // A failed QCOMPARE returns from this helper only. The failure is recorded, but the calling
    // test goes on.
    QCOMPARE(box->currentText(), entry);
}

// Call this before triggering the action: the dialog runs inside exec(), so trigger() does not
// come back until `work` has made the dialog close.
void TestFrmCorp::whenEntryDialogOpens(const std::function<void(FrmCorpInput&)>& work)
{
    whenModal(QStringLiteral("FrmCorpInput"),
              [work](QDialog* dialog) { work(*qobject_cast<FrmCorpInput*>(dialog)); });
}

void TestFrmCorp::setBox(QWidget& w, const char* name, const QString& text)
{
    auto* edit = w.findChild<QLineEdit*>(name);
    QVERIFY2(edit, name);
    // setText emits textChanged like typing does, so filters and codes that follow a box react to
    // it. Setting the text a box already holds emits nothing.
    edit->setText(text);
}

QString TestFrmCorp::box(QWidget& w, const char* name)
{
    auto* edit = w.findChild<QLineEdit*>(name);
    // A visible marker instead of an empty string, so that a missing box cannot pass where an
    // empty box is expected.
    return edit ? edit->text() : QStringLiteral("<no box>");
}

// Counts the table itself, whatever filter the window has on, so it tells a change in the database
// from a change in the list.
int TestFrmCorp::recipientCount()
{
    return queryValue("SELECT COUNT(*) FROM Qel_ZuziZozoClientList").toInt();
}

void TestFrmCorp::opensInEitherMode_data()
{
    // The custom type needs to be known to Qt's meta-type system for a data column.
    QTest::addColumn<FrmCorp::Mode>("mode");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("pickShown");
    QTest::newRow("maintenance") << FrmCorp::Mode::Maintain << "收信人信息设置" << false;
    QTest::newRow("picking") << FrmCorp::Mode::Pick << "选择收信人信息" << true;
}

void TestFrmCorp::opensInEitherMode()
{
    QFETCH(FrmCorp::Mode, mode);
    QFETCH(QString, title);
    QFETCH(bool, pickShown);
    addRecipient("张三");
    addRecipient("李四");
    FrmCorp w(mode);
    QCOMPARE(w.windowTitle(), title);
    QCOMPARE(action(w, "ToolBarSelect")->isVisible(), pickShown);
    QCOMPARE(w.grid()->model()->captions(), kCaptions);
    // Column 10 is the FID. It stays in the grid because editing and deleting need it, but it is
    // not for the user to see.
    QVERIFY(w.grid()->isColumnHidden(10));
    QCOMPARE(names(w), (QStringList{"张三", "李四"}));
    auto* conditions = w.findChild<QComboBox*>("CmbConditions");
    QCOMPARE(conditions->count(), 7);
    // The window opens with no condition chosen, the state filterNeedsACondition starts from.
    QCOMPARE(conditions->currentText(), QString());
    QVERIFY(m_boxes->shown.isEmpty());
}

void TestFrmCorp::emptyAddressBook()
{
    FrmCorp w(FrmCorp::Mode::Maintain);
    w.show();
    QCOMPARE(w.grid()->rows(), 0);
    // Each key is a change of the text and each change asks for a filter, so two keys give two
    // messages.
    QTest::keyClicks(w.findChild<QLineEdit*>("TxtConditions"), "ab");
    const QString none = "您没有保存过任何收信人信息，请添加收信人信息后再进行查询！";
    QCOMPARE(m_boxes->texts(), (QStringList{none, none}));
    QCOMPARE(m_boxes->last().caption, kCaption);
    m_boxes->clear();
    action(w, "ToolBarEdit")->trigger();
    action(w, "ToolBarDelete")->trigger();
    action(w, "ToolBarExport")->trigger();
    // A double-click with row 0, the caption row, since an empty list has no other. The four steps
    // here bring three messages between them.
    Q_EMIT w.grid()->cellDoubleClicked(1, 0);
    QCOMPARE(m_boxes->texts(),
             (QStringList{"没有可修改的记录！", "请选择正确数据行再进行删除!", "请选择数据！"}));
    // The export of an empty list stops before it asks for a file name.
    QVERIFY(m_files->requests.isEmpty());
}

void TestFrmCorp::filterNeedsACondition()
{
    addRecipient("张三");
    FrmCorp w(FrmCorp::Mode::Maintain);
    auto* text = w.findChild<QLineEdit*>("TxtConditions");
    text->setText("张");
    // The text has to differ from the one before, or no change is signalled and the second message
    // would not come.
    text->setText("张三");
    const QString choose = "请从左侧下拉框中选择查询条件后再输入查询内容！";
    QCOMPARE(m_boxes->texts(), (QStringList{choose, choose}));
    // An entry's text typed into the condition box chooses no column.
    m_boxes->clear();
    // setEditText changes what the box shows but leaves its current index alone, so a lookup by
    // text and one by index part ways here.
    w.findChild<QComboBox*>("CmbConditions")->setEditText("按收信人姓名过滤");
    text->setText("张");
    QCOMPARE(m_boxes->shown.size(), 1);
    // Just the end is compared, since the text in front of it may carry the error's own wording.
    QVERIFY(m_boxes->last().text.endsWith("\n查询失败！"));
    QCOMPARE(m_boxes->last().caption, QString("错误提示"));
    // A failed query leaves the rows that were shown.
    QCOMPARE(w.grid()->rows(), 1);
}

void TestFrmCorp::filterByNameCodeFindsItAnywhere()
{
    // The codes are ZS, LS, XZS and ZSF. Typing zs must find the first, third and fourth: in any
    // letter case, and in the middle or at the start of a code.
    addRecipient("张三");
    addRecipient("李四");
    addRecipient("小张三");
    addRecipient("张山峰");
    FrmCorp w(FrmCorp::Mode::Maintain);
    chooseCondition(w, "按姓名拼音助记码过滤");
    QTest::keyClicks(w.findChild<QLineEdit*>("TxtConditions"), "zs");
    QCOMPARE(names(w), (QStringList{"张三", "小张三", "张山峰"}));
    QVERIFY(w.grid()->isColumnHidden(10));
    QVERIFY(m_boxes->shown.isEmpty());
    // Another condition keeps the text and filters by the new column on the next change.
    chooseCondition(w, "按收信人姓名过滤");
    // An empty string sends no key, so the text stays zs and nothing is filtered. The setText that
    // follows is the first change under the new condition.
    QTest::keyClicks(w.findChild<QLineEdit*>("TxtConditions"), "");
    w.findChild<QLineEdit*>("TxtConditions")->setText("三");
    QCOMPARE(names(w), (QStringList{"张三", "小张三"}));
}

void TestFrmCorp::filterMatchingNothingShowsEverythingAgain()
{
    addRecipient("张三");
    addRecipient("李四");
    FrmCorp w(FrmCorp::Mode::Maintain);
    chooseCondition(w, "按收信人姓名过滤");
    auto* text = w.findChild<QLineEdit*>("TxtConditions");
    // An unescaped quote would end the SQL string and give a query error instead of the message
    // compared below; % and _ are wildcards of LIKE and have to be taken as plain characters.
    text->setText("王'%_");
    QCOMPARE(m_boxes->texts(), QStringList{"没有符合条件的信息，请重新输入过滤条件！"});
    QCOMPARE(m_boxes->last().caption, kCaption);
    // The window empties the box itself. That clearing is a change too, yet it brings no second
    // message.
    QCOMPARE(text->text(), QString());
    QCOMPARE(names(w), (QStringList{"张三", "李四"}));
}

void TestFrmCorp::decliningADeleteStillReloads()
{
    addRecipient("张三");
    addRecipient("李四");
    FrmCorp w(FrmCorp::Mode::Maintain);
    chooseCondition(w, "按收信人姓名过滤");
    auto* text = w.findChild<QLineEdit*>("TxtConditions");
    text->setText("李");
    QCOMPARE(names(w), QStringList{"李四"});
    // Set before the trigger, because the question is asked and answered inside it.
    m_boxes->answers = {MsgAnswer::No};
    action(w, "ToolBarDelete")->trigger();
    QCOMPARE(m_boxes->texts(), QStringList{"是否要删除当前收信人记录!"});
    QCOMPARE(m_boxes->last().caption, QString("询问"));
    QCOMPARE(m_boxes->last().icon, MsgIcon::Question);
    QCOMPARE(m_boxes->last().buttons, MsgButtons::YesNo);
    QCOMPARE(recipientCount(), 2);
    // After a No the list is read again without the filter, so both recipients are back while the
    // box still holds 李. The text and the rows shown do not agree until the text changes.
    QCOMPARE(names(w), (QStringList{"张三", "李四"}));
    QCOMPARE(text->text(), QString("李"));
}

void TestFrmCorp::deleteRemovesTheRecipient()
{
    addRecipient("张三");
    addRecipient("李四");
    FrmCorp w(FrmCorp::Mode::Maintain);
    // Column 2, row 2: 李四. The delete acts on the current row.
    w.grid()->setCurrentCell(2, 2);
    action(w, "ToolBarDelete")->trigger();
    QCOMPARE(m_boxes->texts(), (QStringList{"是否要删除当前收信人记录!", "删除记录成功!"}));
    QCOMPARE(m_boxes->last().caption, kCaption);
    QCOMPARE(names(w), QStringList{"张三"});
    QCOMPARE(recipientCount(), 1);
}

void TestFrmCorp::exportWritesTheCaptionRowFirst()
{
    // The quote marks, the percent sign and the empty fields are there to come through the export
    // unchanged.
    addRecipient("张三", "鹭岛'科技", "厦门\"1号", "361000");
    addRecipient("李四", "50%_公司", "北京", "");
    addRecipient("王五", "", "上海", "200000");
    FrmCorp w(FrmCorp::Mode::Maintain);
    // The sheet holds the rows as the grid shows them, filtered and sorted.
    chooseCondition(w, "按邮编过滤");
    // Finds 361000 and 200000 but not the empty code of 李四, so two of the three rows remain.
    w.findChild<QLineEdit*>("TxtConditions")->setText("0");
    // Captions count from 0 here, so 1 is the name. The first click sorts upwards and the second
    // downwards, an order that differs from a fresh reading.
    w.grid()->model()->sortByCaptionClick(1);
    w.grid()->model()->sortByCaptionClick(1);
    const QStringList shown = names(w);
    QCOMPARE(shown.size(), 2);
    const QString path = m_app->path() + "收信人.xls";
    // The file dialog's reply, which must be in place before the export is triggered.
    m_files->answers = {path};
    action(w, "ToolBarExport")->trigger();

    QCOMPARE(m_files->requests.size(), 1);
    QCOMPARE(m_files->requests[0].caption, QString("选择要导出的文件存放位置然后输入保存文件名"));
    QVERIFY(m_files->requests[0].filter.contains("*.xls"));
    QCOMPARE(m_boxes->shown.size(), 1);
    QVERIFY(m_boxes->last().text.startsWith("数据导出成功！"));
    QCOMPARE(m_boxes->last().icon, MsgIcon::Information);

    // The sheet is read back by a separate script, not by the code that wrote it, so an error
    // shared by writing and reading cannot hide.
    QProcess p;
    p.start("/usr/bin/python3", {QString(QEL_SOURCE_DIR) + "/tests/components/xls_dump.py", path});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    const QJsonObject o = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    const QJsonArray rows = o["rows"].toArray();
    // One row more than the grid shows: the captions.
    QCOMPARE(rows.size(), shown.size() + 1);
    QStringList captionRow;
    for (const QJsonValue& v : rows[0].toArray())
        captionRow << v.toString();
    QCOMPARE(captionRow, kCaptions);
    QStringList exportedNames;
    // Starts at 1 to pass over the caption row. Cell 1 is the name, as cells count from 0.
    for (int r = 1; r < rows.size(); ++r)
        exportedNames << rows[r].toArray()[1].toString();
    QCOMPARE(exportedNames, shown);
    // The list of names has no caption row, so its index plus one is the sheet row. A missing 张三
    // gives -1 + 1 = 0, the caption row, and the comparisons below fail.
    const int zhang = exportedNames.indexOf("张三") + 1;
    QCOMPARE(rows[zhang].toArray()[4].toString(), QString("鹭岛'科技"));
    QCOMPARE(rows[zhang].toArray()[6].toString(), QString("厦门\"1号"));
    // Column 9 counted from 0 is the FID: it is written to the sheet but hidden there as in the
    // grid.
    QCOMPARE(o["hidden"].toArray()[9].toBool(), true);
    // The caption row is gone again and the list is read afresh.
    QCOMPARE(names(w), (QStringList{"张三", "李四", "王五"}));
}

void TestFrmCorp::longListIsReadAndSortedByTheDatabase()
{
    // More rows than a page: the list holds keys and reads rows as shown.
    LongListsFrom longLists(100);
    QSqlDatabase db = Database::SharedConnection();
    // One transaction for all 450 inserts; otherwise each would be committed by itself, which is
    // far slower.
    db.transaction();
    // Names run down from 999 to 999 - 449 = 550 while the FIDs go up, so a sort by name turns the
    // list right round and cannot be mistaken for the order of reading.
    for (int i = 0; i < 450; ++i)
        addRecipient(QString("收信人%1").arg(999 - i), QString("单位%1").arg(i % 7), "厦门", "");
    db.commit();
    FrmCorp w(FrmCorp::Mode::Maintain);
    QVERIFY(w.grid()->model()->isWindowed());
    QCOMPARE(w.grid()->rows(), 450);
    QCOMPARE(w.grid()->text(2, 1), QString("收信人999"));
    QCOMPARE(w.grid()->text(2, 450), QString("收信人550"));

    // The current row keeps its recipient through a caption sort.
    w.grid()->setCurrentCell(2, 400);
    // Row 400 is 收信人600. Sorted upwards it moves to row 51, so a current row kept by number
    // instead of by recipient would show up here.
    const QString fid = w.grid()->text(10, 400);
    w.grid()->model()->sortByCaptionClick(1);
    QCOMPARE(w.grid()->text(2, 1), QString("收信人550"));
    QCOMPARE(w.grid()->text(10, w.grid()->currentRow()), fid);
    w.grid()->model()->sortByCaptionClick(1);
    QCOMPARE(w.grid()->text(2, 1), QString("收信人999"));
    QCOMPARE(w.grid()->text(2, 450), QString("收信人550"));

    // A filter keeps the database's order of the column it is sorted by next.
    chooseCondition(w, "按收信人单位过滤");
    w.findChild<QLineEdit*>("TxtConditions")->setText("单位3");
    // i % 7 is 3 for 3, 10, ... 444, which makes 64 of the 450.
    QCOMPARE(w.grid()->rows(), 64);
    w.grid()->model()->sortByCaptionClick(1);
    QStringList shown = names(w);
    QStringList sorted = shown;
    // The names share a prefix and have three digits each, so sorting them as text here gives the
    // same order as the database.
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(shown, sorted);

    // An edited row shows its new texts wherever it is.
    w.findChild<QLineEdit*>("TxtConditions")->clear();
    // Replaces two columns from column 1 on. The checks on columns 5 and 10 make sure the rest of
    // the row still comes from the database.
    w.grid()->setRowTexts(300, 1, {"X1", "改名"});
    QCOMPARE(w.grid()->text(2, 300), QString("改名"));
    QVERIFY(w.grid()->text(5, 300).startsWith("单位"));
    QVERIFY(!w.grid()->text(10, 300).isEmpty());
}

void TestFrmCorp::filterShowsTheFirstScreenThenEveryMatch_data()
{
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("typed");
    // Empty for no change; otherwise one of the words the test branches on.
    QTest::addColumn<QString>("change"); // made while only the first screen is shown
    QTest::addColumn<int>("matches");    // once the rest are in
    // 1,200 recipients: 收信人0..1199, 单位0..5 in turn, 路 in the first 250 addresses.
    const QString name = "按收信人姓名过滤", organisation = "按收信人单位过滤",
                  code = "按单位拼音助记码过滤", address = "按收信人地址过滤";
    QTest::newRow("every row, added after the first screen") << name << "收信人"
                                                             << "" << 1200;
    // Every organisation begins with 单位, whose code is DW, so all 1,200 match.
    QTest::newRow("a code with the codes by readings") << code << "dw"
                                                       << "" << 1200;
    // i % 6 is 1 for one recipient in six: 1200 / 6 = 200, below the test's threshold of 300.
    QTest::newRow("read whole at once") << organisation << "单位1"
                                        << "" << 200;
    QTest::newRow("more than a screen, read whole at once") << address << "路"
                                                            << "" << 250;
    // 收信人5 becomes 王五, which no longer holds the typed text, so one of the 1,200 drops out.
    QTest::newRow("a shown row changed to match no more") << name << "收信人"
                                                          << "changed" << 1199;
    QTest::newRow("a shown row deleted") << name << "收信人"
                                         << "removed" << 1199;
    QTest::newRow("a matching row added") << name << "收信人"
                                          << "added" << 1201;
    QTest::newRow("sorted by a caption before the rest came") << name << "收信人"
                                                              << "sorted" << 1200;
}

void TestFrmCorp::filterShowsTheFirstScreenThenEveryMatch()
{
    QFETCH(QString, condition);
    QFETCH(QString, typed);
    QFETCH(QString, change);
    QFETCH(int, matches);
    LongListsFrom longLists(300); // 1,200 rows are a long list, 250 a short one
    QSqlDatabase db = Database::SharedConnection();
    db.transaction();
    for (int i = 0; i < 1200; ++i)
        addRecipient(QString("收信人%1").arg(i), QString("单位%1").arg(i % 6),
                     i < 250 ? QString("厦门路%1号").arg(i) : QString("福州街%1号").arg(i));
    db.commit();
    // The FIDs are taken to follow on from here, so firstFid + 5 is 收信人5, a row of the first
    // screen.
    const int firstFid = queryValue("SELECT MIN(FID) FROM Qel_ZuziZozoClientList").toInt();

    FrmCorp w(FrmCorp::Mode::Maintain);
    w.show();
    // The rest of the matches is added after a paint, and a window that is not exposed gets none.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    chooseCondition(w, condition);
    // Without the wait, how far the background read had got would decide how the filter below
    // finds its rows, and the result would vary from run to run.
    RecipientTextIndex::waitForBackgroundRead(); // the read choosing it started
    // The row numbers' width at each paint of the list.
    const int widthBefore = w.grid()->view()->verticalHeader()->width();
    QList<int> numberWidths;
    EventWatch paints(w.grid()->view()->viewport(), QEvent::Paint,
                      [&] { numberWidths << w.grid()->view()->verticalHeader()->width(); });
    auto* text = w.findChild<QLineEdit*>("TxtConditions");
    // The first screen is put in before setText returns. No events are processed between here and
    // the change below, so the rest cannot have arrived yet.
    text->setText(typed);
    // The first screen: the first matches, in order, before anything is painted.
    const QString column = RecipientListQuery::columnForCondition(condition);
    QList<int> expected;
    QString error;
    // The query for the whole filter serves as the reference for both the first screen and the
    // full list.
    QVERIFY(RecipientListQuery::filteredFids(column, typed, &expected, &error));
    QList<int> shown;
    for (int r = 1; r <= w.grid()->rows(); ++r)
        shown << w.grid()->text(10, r).toInt();
    // A list read whole comes whole; a longer one with its first keys.
    QCOMPARE(shown, expected.mid(0, 301));

    if (change == "changed" || change == "removed") {
        Recipient r;
        bool found = false;
        // The change goes through the store and not the window, so the window has to come to the
        // right list without being told by an action of its own.
        QVERIFY(RecipientStore::read(QString::number(firstFid + 5), &r, &found, &error));
        r.name = "王五";
        QVERIFY(change == "changed" ? RecipientStore::update(r, &error)
                                    : RecipientListQuery::deleteRecipient(firstFid + 5, &error));
    } else if (change == "added") {
        Recipient r, stored;
        r.name = "收信人新";
        QVERIFY(RecipientStore::insert(r, &stored, &error));
    } else if (change == "sorted") {
        // A caption click sorts every match, not the first screen.
        Q_EMIT w.grid()->view()->horizontalHeader()->sectionClicked(1);
        // No events have been processed since the click, so the sort itself must have fetched the
        // remaining matches.
        QCOMPARE(w.grid()->rows(), matches);
        const QStringList byName = names(w);
        QStringList sorted = byName;
        // Compared as text, so 收信人10 comes before 收信人2; the list has to use the same order.
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(byName, sorted);
        // The checks below expect the filter's own order, which the sort has replaced.
        return;
    }

    // Once the first screen is painted the list holds every match, in the
    // order and with the count of the whole filter.
    QTRY_VERIFY(!numberWidths.isEmpty());
    QCoreApplication::processEvents(); // what the paint posted
    QCOMPARE(w.grid()->rows(), matches);
    // Read again because the change above may have added or removed a match.
    QVERIFY(RecipientListQuery::filteredFids(column, typed, &expected, &error));
    shown.clear();
    for (int r = 1; r <= w.grid()->rows(); ++r)
        shown << w.grid()->text(10, r).toInt();
    QCOMPARE(shown, expected);
    // The list that remains is windowed or whole by its final count: 1,199 is still a long list,
    // 250 is not.
    QCOMPARE(w.grid()->model()->isWindowed(), matches > 300);
    QVERIFY(m_boxes->texts().isEmpty());
    // The columns moved at most once: the row numbers kept the width they
    // had (the whole book's four digits) until the rest came, never the
    // first screen's three.
    const int finalWidth = w.grid()->view()->verticalHeader()->width();
    // Each recorded paint must show the old or the final width; a third value would mean the
    // columns jumped for the first screen as well.
    for (int width : numberWidths)
        QVERIFY2(width == widthBefore || width == finalWidth, qPrintable(QString::number(width)));

    // Scrolled to the end, the last match is painted in the last row.
    QTableView* view = w.grid()->view();
    view->scrollToBottom();
    QCoreApplication::processEvents();
    // The model counts rows from 0, so the last match is row matches - 1; column 1 there is the
    // name.
    QVERIFY(view->visualRect(w.grid()->model()->index(matches - 1, 1))
                .intersects(view->viewport()->rect()));
    QCOMPARE(w.grid()->text(10, matches).toInt(), expected.last());
}

void TestFrmCorp::exportCancelledWritesNothing()
{
    addRecipient("张三");
    FrmCorp w(FrmCorp::Mode::Maintain);
    // An empty path is what a cancelled file dialog returns.
    m_files->answers = {QString()};
    action(w, "ToolBarExport")->trigger();
    QCOMPARE(m_files->requests.size(), 1);
    // Cancelling is the user's own choice, so no message follows it.
    QVERIFY(m_boxes->shown.isEmpty());
    QCOMPARE(w.grid()->rows(), 1);
    QCOMPARE(w.grid()->text(2, 1), QString("张三"));
}

void TestFrmCorp::exportRefusesMoreRowsThanASheetHolds()
{
    addRecipient("张三");
    FrmCorp w(FrmCorp::Mode::Maintain);
    // With the caption row, 65,536 recipients need one sheet row more than there is.
    w.grid()->setRows(SheetLimits::MaxRows);
    const QString path = m_app->path() + "big.xls";
    m_files->answers = {path};
    action(w, "ToolBarExport")->trigger();
    // Only the .xls form is too small: the file chosen decides.
    QCOMPARE(m_files->requests.size(), 1);
    QCOMPARE(m_boxes->shown.size(), 1);
    QVERIFY(m_boxes->last().text.contains("无法导出"));
    QVERIFY(m_boxes->last().text.contains("65536"));
    // The refusal has to come before a file is created, or an empty one would stay behind.
    QVERIFY(!QFile::exists(path));
}

void TestFrmCorp::pickingFromTheCaptionRowKeepsTheWindow()
{
    addRecipient("张三");
    int picked = 0;
    // The callback counts the recipients handed over; it must not run when there is no data row to
    // pick.
    FrmCorp w(FrmCorp::Mode::Pick, [&](const Recipient&) { ++picked; });
    w.show();
    QTableView* view = w.grid()->view();
    // The event goes to the header's viewport, the widget that takes the mouse in a Qt item view.
    // The point lies 5 pixels inside the second column's caption.
    QTest::mouseDClick(view->horizontalHeader()->viewport(), Qt::LeftButton, {},
                       QPoint(view->horizontalHeader()->sectionViewportPosition(1) + 5, 5));
    QCOMPARE(m_boxes->texts(), QStringList{"请选择数据！"});
    QCOMPARE(m_boxes->last().caption, kCaption);
    QCOMPARE(picked, 0);
    QVERIFY(w.isVisible());
}

void TestFrmCorp::pickingHandsOverFourFields_data()
{
    // Four ways to pick that must all hand over the same recipient and close the window.
    QTest::addColumn<QString>("how");
    QTest::newRow("toolbar") << "toolbar";
    QTest::newRow("double-click") << "double-click";
    QTest::newRow("Enter in the grid") << "enter";
    QTest::newRow("a letter in the grid") << "letter";
}

void TestFrmCorp::pickingHandsOverFourFields()
{
    QFETCH(QString, how);
    addRecipient("张三", "鹭岛科技", "厦门1号", "361000");
    // The second recipient has no organisation or postal code, to show that empty fields arrive
    // empty and do not keep another row's values.
    addRecipient("李四", "", "北京2号", "");
    QList<Recipient> picked;
    FrmCorp w(FrmCorp::Mode::Pick, [&](const Recipient& r) { picked << r; });
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTableView* view = w.grid()->view();
    // Row 2 is 李四. A pick that took the first row regardless would hand over 张三.
    w.grid()->setCurrentCell(2, 2);
    if (how == "toolbar") {
        action(w, "ToolBarSelect")->trigger();
    } else if (how == "double-click") {
        Q_EMIT w.grid()->cellDoubleClicked(2, 2);
    } else {
        // Enter and a plain letter both pick the current row while the grid has the keys.
        QTest::keyClick(view, how == "enter" ? Qt::Key_Return : Qt::Key_A);
    }
    QVERIFY(m_boxes->shown.isEmpty());
    QCOMPARE(picked.size(), 1);
    QCOMPARE(picked[0].name, QString("李四"));
    QCOMPARE(picked[0].organisation, QString(""));
    QCOMPARE(picked[0].address, QString("北京2号"));
    QCOMPARE(picked[0].postalCode, QString(""));
    // A pick ends the window with Accepted, so a caller can tell it from a window that was merely
    // closed.
    QVERIFY(!w.isVisible());
    QCOMPARE(w.result(), int(QDialog::Accepted));
}

void TestFrmCorp::aKeyInMaintenanceCopiesNothing_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("letter") << int(Qt::Key_X);
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Esc") << int(Qt::Key_Escape);
}

void TestFrmCorp::aKeyInMaintenanceCopiesNothing()
{
    QFETCH(int, key);
    addRecipient("张三", "鹭岛", "厦门", "361000");
    addRecipient("李四");
    FrmCorp w(FrmCorp::Mode::Maintain);
    w.show();
    QTest::keyClick(w.grid()->view(), Qt::Key(key));
    QVERIFY(m_boxes->shown.isEmpty());
    // Qel_MorvastelAll is the table the batch command fills. The keys that pick a recipient in
    // picking mode must add nothing to it here.
    QCOMPARE(queryValue("SELECT COUNT(*) FROM Qel_MorvastelAll").toInt(), 0);
}

void TestFrmCorp::queueForBatch_data()
{
    QTest::addColumn<QString>("filter");    // 姓名 contains; empty: no filter
    QTest::addColumn<QList<int>>("select"); // grid rows selected (from 1)
    QTest::addColumn<int>("answer");        // MsgAnswer for the one question
    QTest::addColumn<QStringList>("queued");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QStringList>("buttons"); // named 是/否, when named
    const QStringList all{"张三", "张四", "李五", "王六"};
    // Yes takes the selected rows and No the whole list. This question comes when some but not all
    // rows are selected.
    const QString which = "将选中的 %1 位收信人加入批量打印，还是列表中的全部 4 位？";
    QTest::newRow("one row current: all the list")
        << QString() << QList<int>{1} << int(MsgAnswer::No) << all << which.arg(1)
        << QStringList{"加入选中的 1 个", "加入全部 4 个"};
    QTest::newRow("one row current: that row")
        << QString() << QList<int>{3} << int(MsgAnswer::Yes) << QStringList{"李五"} << which.arg(1)
        << QStringList{"加入选中的 1 个", "加入全部 4 个"};
    QTest::newRow("rows selected")
        << QString() << QList<int>{2, 4} << int(MsgAnswer::Yes) << QStringList{"张四", "王六"}
        << which.arg(2) << QStringList{"加入选中的 2 个", "加入全部 4 个"};
    // With every row selected the two choices would be the same, so a plain question is asked and
    // its buttons keep their usual names, recorded as empty texts.
    QTest::newRow("every row selected")
        << QString() << QList<int>{1, 2, 3, 4} << int(MsgAnswer::Yes) << all
        << "确定将 4 位收信人加入批量打印吗？" << QStringList{"", ""};
    // Nothing is selected here, so the command takes the whole list, meaning the two rows the
    // filter shows and not the four in the table.
    QTest::newRow("filter: every row it shows")
        << "张" << QList<int>{} << int(MsgAnswer::Yes) << QStringList{"张三", "张四"}
        << "确定将 2 位收信人加入批量打印吗？" << QStringList{"", ""};
    QTest::newRow("cancelled") << QString() << QList<int>{2, 3} << int(MsgAnswer::Cancel)
                               << QStringList{} << which.arg(2)
                               << QStringList{"加入选中的 2 个", "加入全部 4 个"};
}

void TestFrmCorp::queueForBatch()
{
    QFETCH(QString, filter);
    QFETCH(QList<int>, select);
    QFETCH(int, answer);
    QFETCH(QStringList, queued);
    QFETCH(QString, question);
    QFETCH(QStringList, buttons);
    for (const char* name : {"张三", "张四", "李五", "王六"})
        addRecipient(name, "鹭岛");
    FrmCorp w(FrmCorp::Mode::Maintain);
    w.show();
    if (!filter.isEmpty()) {
        chooseCondition(w, "按收信人姓名过滤");
        w.findChild<QLineEdit*>("TxtConditions")->setText(filter);
    }
    auto* view = w.grid()->view();
    // Whatever the window selected on opening is dropped, so the selection is exactly the rows of
    // this case.
    view->clearSelection();
    for (int row : select)
        view->selectionModel()->select(view->model()->index(row - 1, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    m_boxes->answers << MsgAnswer(answer);
    // Empties the record of messages, so the question is the first one below. The answer queued
    // just before has to survive this, as the No and Cancel rows depend on it.
    m_boxes->clear();
    action(w, "ToolBarBatch")->trigger();
    // One question, then (unless cancelled) what was done.
    QVERIFY(!m_boxes->shown.isEmpty());
    const MessageShown asked = m_boxes->shown.first();
    QCOMPARE(asked.text, question);
    QCOMPARE(QStringList({asked.yesText, asked.noText}), buttons);
    // Cancel ends with the question alone; otherwise the report makes two.
    QCOMPARE(m_boxes->shown.size(), queued.isEmpty() ? 1 : 2);

    auto queuedNames = [] {
        QStringList list;
        QSqlQuery q(Database::SharedConnection());
        // In rowid order, the order of insertion, so the queue is also checked to follow the list.
        q.exec("SELECT FClientName FROM Qel_MorvastelAll ORDER BY rowid");
        while (q.next())
            list << q.value(0).toString();
        return list;
    };
    QCOMPARE(queuedNames(), queued);
    if (queued.isEmpty())
        return;
    QCOMPARE(m_boxes->last().text, QString("已将 %1 位收信人加入批量打印。").arg(queued.size()));
    // The same command again queues nobody twice.
    m_boxes->answers << MsgAnswer(answer);
    action(w, "ToolBarBatch")->trigger();
    QCOMPARE(queuedNames(), queued);
    // With four queued before, the report says 0 added and 4 already there.
    QCOMPARE(m_boxes->last().text,
             QString("已将 0 位收信人加入批量打印。\n另有 %1 位已在批量打印中，没有重复加入。")
                 .arg(queued.size()));
}

void TestFrmCorp::addAppendsTheStoredRowWithoutReloading()
{
    addRecipient("张三");
    FrmCorp w(FrmCorp::Mode::Maintain);
    // Rows read earlier stay as they were: the list is not read again.
    w.grid()->setText(2, 1, "旧的张三");
    whenEntryDialogOpens([this](FrmCorpInput& d) {
        QVERIFY(d.isAddMode());
        QCOMPARE(box(d, "TxtClientLXR"), QString());
        // The spaces around the number and the name must be gone in the stored row, which is
        // compared further down.
        setBox(d, "TxtClientBianHao", " A-7 ");
        setBox(d, "TxtClientLXR", " 王五 ");
        setBox(d, "TxtCompany", "鹭岛科技");
        setBox(d, "TxtAddress", "厦门1号");
        setBox(d, "TxtZipCode", "361000");
        d.findChild<QPushButton*>("CmdOk")->click();
        QVERIFY(!d.isVisible());
    });
    action(w, "ToolBarAdd")->trigger();
    QCOMPARE(m_boxes->texts(), QStringList{"填加成功"});
    QCOMPARE(m_boxes->last().caption, kCaption);
    QCOMPARE(w.grid()->rows(), 2);
    QCOMPARE(w.grid()->text(2, 1), QString("旧的张三"));
    const int fid = queryValue("SELECT MAX(FID) FROM Qel_ZuziZozoClientList").toInt();
    // The new row shows what was stored: trimmed texts, the code WW made from 王五, and the FID the
    // database gave it.
    QCOMPARE(w.grid()->rowTexts(2),
             (QStringList{"A-7", "王五", "WW", "", "鹭岛科技", GetPYCode("鹭岛科技"), "厦门1号", "",
                          "361000", QString::number(fid)}));
}

void TestFrmCorp::editFromTheToolbarReplacesTheRow()
{
    addRecipient("张三", "鹭岛", "厦门", "361000");
    const int fid = addRecipient("李四", "", "北京", "");
    FrmCorp w(FrmCorp::Mode::Maintain);
    w.grid()->setText(2, 1, "旧的张三");
    w.grid()->setCurrentCell(2, 2);
    whenEntryDialogOpens([this, fid](FrmCorpInput& d) {
        QVERIFY(!d.isAddMode());
        // TxtID carries the FID, which tells the save which row to update.
        QCOMPARE(box(d, "TxtID"), QString::number(fid));
        QCOMPARE(box(d, "TxtClientCH"), QString("先生"));
        // The trailing space is cut off when saving, but the one between the words stays.
        setBox(d, "TxtAddress", "北京 海淀 ");
        d.findChild<QPushButton*>("CmdOk")->click();
    });
    action(w, "ToolBarEdit")->trigger();
    QCOMPARE(m_boxes->texts(), QStringList{"修改成功!"});
    QCOMPARE(w.grid()->text(7, 2), QString("北京 海淀"));
    QCOMPARE(w.grid()->text(10, 2), QString::number(fid));
    // The marked text is still there, so the edit replaced one row and did not read the list
    // again.
    QCOMPARE(w.grid()->text(2, 1), QString("旧的张三"));
    QCOMPARE(
        queryValue("SELECT FClientAdd FROM Qel_ZuziZozoClientList WHERE FID = ?", {fid}).toString(),
        QString("北京 海淀"));
    QCOMPARE(recipientCount(), 2);
}

void TestFrmCorp::entryChecksComeInOrder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("postalCode");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    // The name and address are empty too, so the message shows that the length of the postal code
    // is checked before either of them.
    QTest::newRow("seven before the name") << ""
                                           << ""
                                           << "1234567"
                                           << "邮编不能超出六位数字，请检查核对后重新输入！"
                                           << "TxtZipCode";
    QTest::newRow("blank name") << "  "
                                << "厦门"
                                << ""
                                << "请填写收信人姓名！"
                                << "TxtClientLXR";
    QTest::newRow("blank address") << "张三"
                                   << "  "
                                   << ""
                                   << "请填写收信人地址！"
                                   << "TxtAddress";
    // Two spaces are not an empty postal code: an empty one may be saved, but blanks are refused
    // as not being digits.
    QTest::newRow("blank code") << "张三"
                                << "厦门"
                                << "  "
                                << "邮编只能以数字组成！"
                                << "TxtZipCode";
    // Six characters, so the length passes, and a conversion to a number would accept the sign.
    // The check has to look at each character.
    QTest::newRow("sign") << "张三"
                          << "厦门"
                          << "+36100"
                          << "邮编只能以数字组成！"
                          << "TxtZipCode";
}

void TestFrmCorp::entryChecksComeInOrder()
{
    QFETCH(QString, name);
    QFETCH(QString, address);
    QFETCH(QString, postalCode);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    FrmCorp list(FrmCorp::Mode::Maintain);
    FrmCorpInput d(&list);
    d.show();
    // Focus is compared below, and focusWidget() is only dependable while the window is active.
    QVERIFY(QTest::qWaitForWindowActive(&d));
    setBox(d, "TxtClientLXR", name);
    setBox(d, "TxtAddress", address);
    setBox(d, "TxtZipCode", postalCode);
    // No case expects the focus in TxtPhone, so it must have been moved by the check that failed.
    d.findChild<QLineEdit*>("TxtPhone")->setFocus();
    d.findChild<QPushButton*>("CmdOk")->click();
    // Exactly one message: the first check that fails ends the save, and the later ones are not
    // reached.
    QCOMPARE(m_boxes->texts(), QStringList{message});
    QCOMPARE(m_boxes->last().caption, kCaption);
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    QVERIFY(d.isVisible());
    // The refused text stays in the box for the user to correct.
    QCOMPARE(box(d, "TxtZipCode"), postalCode);
    QCOMPARE(recipientCount(), 0);
    QCOMPARE(list.grid()->rows(), 0);
}

void TestFrmCorp::entryDuplicateTakesTheStoredSpelling()
{
    addRecipient("Zhang San");
    FrmCorp list(FrmCorp::Mode::Maintain);
    FrmCorpInput d(&list);
    // Differs from the stored name in letter case and by a trailing space, and still has to count
    // as the same recipient.
    setBox(d, "TxtClientLXR", "zhang SAN ");
    setBox(d, "TxtAddress", "厦门");
    m_boxes->answers = {MsgAnswer::No};
    QVERIFY(!d.save(false));
    QCOMPARE(m_boxes->texts(), QStringList{"收信人档案中已经存在此信息，是否要增加？"});
    QCOMPARE(m_boxes->last().caption, QString("询问"));
    // The box takes the stored spelling even though the answer was No and nothing was saved.
    QCOMPARE(box(d, "TxtClientLXR"), QString("Zhang San"));
    QCOMPARE(recipientCount(), 1);

    m_boxes->clear();
    m_boxes->answers = {MsgAnswer::Yes};
    QVERIFY(d.save(true));
    // The notice after a confirmed duplicate is 添加成功, while an ordinary add says 填加成功; the texts
    // are compared exactly.
    QCOMPARE(m_boxes->texts(),
             (QStringList{"收信人档案中已经存在此信息，是否要增加？", "添加成功"}));
    // COLLATE BINARY compares letter case as well, whatever the column does by itself, so a second
    // row stored as zhang SAN would not be counted.
    QCOMPARE(queryValue("SELECT COUNT(*) FROM Qel_ZuziZozoClientList WHERE FClientName = "
                        "'Zhang San' COLLATE BINARY")
                 .toInt(),
             2);
    QCOMPARE(list.grid()->rows(), 2);
    QCOMPARE(list.grid()->text(2, 2), QString("Zhang San"));
}

void TestFrmCorp::entrySaveAndAddAfterAnEdit()
{
    const int fid = addRecipient("张三", "鹭岛", "厦门", "361000");
    FrmCorp list(FrmCorp::Mode::Maintain);
    FrmCorpInput d(&list);
    // Takes the row's ten texts in grid order, the last being the FID, and turns the dialog from
    // adding to editing.
    d.prepareForEditing(list.grid()->rowTexts(1));
    setBox(d, "TxtClientLXR", "张三丰");
    d.findChild<QPushButton*>("CmdOkAgain")->click();
    QCOMPARE(m_boxes->texts(), QStringList{"修改成功!"});
    QCOMPARE(list.grid()->text(2, 1), QString("张三丰"));
    // The code is made again from the new name, 张三丰, and reaches both the list and the table.
    QCOMPARE(list.grid()->text(3, 1), QString("ZSF"));
    QCOMPARE(queryValue("SELECT FClientNameZJF FROM Qel_ZuziZozoClientList WHERE FID = ?", {fid})
                 .toString(),
             QString("ZSF"));
    // Now empty and adding.
    QVERIFY(d.isAddMode());
    // TxtID is among them: an FID left behind would tie the next recipient to the one just edited.
    for (const char* name : {"TxtClientBianHao", "TxtClientLXR", "TxtClientLXRZJF", "TxtCompany",
                             "TxtAddress", "TxtZipCode", "TxtID"})
        QCOMPARE(box(d, name), QString());
    setBox(d, "TxtClientLXR", "李四");
    setBox(d, "TxtAddress", "北京");
    d.findChild<QPushButton*>("CmdOkAgain")->click();
    QCOMPARE(m_boxes->last().text, QString("填加成功"));
    QCOMPARE(recipientCount(), 2);
    QCOMPARE(list.grid()->rows(), 2);
    QCOMPARE(list.grid()->text(2, 2), QString("李四"));
}

void TestFrmCorp::entryCodesFollowTheBoxes()
{
    // No list is given; this case saves nothing, so the dialog has none to update.
    FrmCorpInput d(nullptr);
    // XX and YY are not what the names would give, so they show whether a code was loaded or made
    // anew.
    d.prepareForEditing({"", "张三", "XX", "", "鹭岛科技", "YY", "厦门", "", "", "5"});
    // The stored codes stand until the name or organisation changes.
    QCOMPARE(box(d, "TxtClientLXRZJF"), QString("XX"));
    QCOMPARE(box(d, "TxtCompanyZJF"), QString("YY"));
    QVERIFY(d.findChild<QLineEdit*>("TxtClientLXRZJF")->isReadOnly());
    // The key goes in at the end of 张三, giving 张三a and the code ZSA.
    QTest::keyClicks(d.findChild<QLineEdit*>("TxtClientLXR"), "a");
    QCOMPARE(box(d, "TxtClientLXRZJF"), QString("ZSA"));
    // Each code follows its own box: a change to the name leaves the organisation's stored code
    // alone.
    QCOMPARE(box(d, "TxtCompanyZJF"), QString("YY"));
    setBox(d, "TxtCompany", " 厦大 ");
    // The box shows the code of the text as typed, spaces included.
    QCOMPARE(box(d, "TxtCompanyZJF"), QString(" XD "));
}

void TestFrmCorp::entryTabOrderAndEnter()
{
    FrmCorp list(FrmCorp::Mode::Maintain);
    FrmCorpInput d(&list);
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    QCOMPARE(QApplication::focusWidget()->objectName(), QString("TxtClientBianHao"));
    QStringList order;
    // The name is noted before Tab is pressed, so the first entry is the box that had the focus on
    // opening. The two read-only code boxes are not on the way.
    for (int i = 0; i < 10; ++i) {
        order << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(order, (QStringList{"TxtClientBianHao", "TxtClientCH", "TxtClientLXR", "TxtCompany",
                                 "TxtAddress", "TxtPhone", "TxtZipCode", "CmdClose", "CmdOkAgain",
                                 "CmdOk"}));
    // Enter moves through the boxes, typing as it goes; nothing is saved early.
    auto* first = d.findChild<QLineEdit*>("TxtClientBianHao");
    first->setFocus();
    const QStringList typed{"A01", "先生", "张三", "鹭岛", "厦门", "0592", "361000"};
    QStringList visited;
    for (const QString& text : typed) {
        auto* w = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        // If Enter moved the focus to a button, the cast would give null and the case stops here.
        QVERIFY(w);
        visited << w->objectName();
        // Inserts at the cursor, so text left in a box from before would stay and show up as a
        // mixture.
        w->insert(text); // as typed through an input method
        QTest::keyClick(w, Qt::Key_Return);
    }
    // Enter visits the seven boxes in Tab order and leaves out the three buttons.
    QCOMPARE(visited, order.mid(0, 7));
    // Enter in the last box saves and starts the next recipient in the first box.
    QCOMPARE(m_boxes->texts(), QStringList{"填加成功"});
    QVERIFY(d.isVisible());
    QCOMPARE(box(d, "TxtClientLXR"), QString());
    QCOMPARE(recipientCount(), 1);
    // The focus goes back to the first box, so a run of recipients can be entered without the
    // mouse.
    QCOMPARE(QApplication::focusWidget(), first);

    // So does 保存并新增 clicked after typing in 邮政编码.
    setBox(d, "TxtClientLXR", "李四");
    setBox(d, "TxtAddress", "北京");
    d.findChild<QLineEdit*>("TxtZipCode")->setFocus();
    // A real mouse click, unlike click(), may move the focus to the button first, so the save has
    // to bring it back to the first box.
    QTest::mouseClick(d.findChild<QPushButton*>("CmdOkAgain"), Qt::LeftButton);
    QCOMPARE(recipientCount(), 2);
    QCOMPARE(QApplication::focusWidget(), first);
}

// Supplies main() with a QApplication, which the widgets need. The .moc include after it is
// required because the test class with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(TestFrmCorp)
#include "test_frmcorp.moc"
