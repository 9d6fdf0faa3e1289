/*
 * Exercises the path a print layout takes from database to screen. LayoutLoader::load fills a
 * LayoutWorkingCopy from a page row and its item rows, edits stay in that copy until commit or
 * discard, and ControlPlacements turns items into geometry, fonts and colours that ControlPlacer
 * applies to widgets found by name. The database tests change rows through plain SQL and read them
 * back the same way, so the copy is checked against the tables and not against itself.
 */
#include "6-envelope/ControlPlacement.h"
#include "6-envelope/LayoutLoader.h"
#include "6-envelope/LayoutWorkingCopy.h"
#include "6-envelope/ui/ControlPlacer.h"
#include "support/TestAppFolder.h"
#include "support/TestServices.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

using LWC = LayoutWorkingCopy;

// Qt Test finds the test functions as private slots and runs them in the order declared here. A
// slot ending in _data supplies the rows for the function of the same name.
class TestLayoutModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void loadsPageItemsAndPicture();
    void itemsComeInFidOrder();
    void missingPageRow();
    void missingItems();
    void missingPictureKeepsPreviousItems();
    void editsArePendingUntilCommitted();
    void discardDropsAllEdits();
    void commitWritesOnlyChangedColumns();
    void failedItemCommitLeavesItemsPending();
    void modelIsSound();
    void placementByKind_data();
    void placementByKind();
    void colours();
    void unknownControlStopsPlacement();
    void placerAppliesToRealWidgets();

private:
    // Lives from init to cleanup. Tests delete rows and files under it, so it must not be shared
    // between them.
    std::unique_ptr<TestAppFolder> m_folder;
};

// Qt Test calls this before each test function, and again before each data row, so none starts
// with a folder object another has used.
void TestLayoutModel::init()
{
    m_folder = std::make_unique<TestAppFolder>();
    QVERIFY(m_folder->openDatabase());
}

void TestLayoutModel::cleanup()
{
    m_folder.reset();
}

void TestLayoutModel::loadsPageItemsAndPicture()
{
    LWC copy;
    QImage picture;
    const LayoutLoadResult r = LayoutLoader::load(5, copy, &picture);
    QVERIFY2(r.ok(), qPrintable(r.message));
    QCOMPARE(copy.page().postId, 5);
    QCOMPARE(copy.page().billWidth, 220.0);
    QCOMPARE(copy.page().billHeight, 110.0);
    QCOMPARE(copy.page().fangXiang, 1);
    QVERIFY(!picture.isNull());
    // The expected count is read from the table, so the test does not depend on how many items
    // type 5 has.
    QCOMPARE(
        copy.itemCount(),
        queryValue("SELECT COUNT(*) FROM Qel_ZuziZozoTypeListEntry WHERE FPostItemID = 5").toInt());
    QCOMPARE(copy.items().first().fieldName, QStringLiteral("ZuziZozoInput1"));
}

// The row with the higher FID is inserted first. Loading in insertion order would give 100005
// before 100003 and fail.
void TestLayoutModel::itemsComeInFidOrder()
{
    // The items need a page row of their own, since a load without one ends in NoPageRow.
    QVERIFY(execSql("INSERT INTO Qel_ZuziZozoTypeList (FPostID, FPostItemID, FBackPic, FBillWidth, "
                    "FBillHeight, FBillLeft, FBillTop, FBillFangXiang, FSetting1) "
                    "VALUES (77, 77, 'DL.png', 220, 110, 0, 0, 1, '0 ')"));
    QVERIFY(execSql("INSERT INTO Qel_ZuziZozoTypeListEntry (FID, FPostItemID, FFieldName) "
                    "VALUES (100005, 77, 'B')"));
    QVERIFY(execSql("INSERT INTO Qel_ZuziZozoTypeListEntry (FID, FPostItemID, FFieldName) "
                    "VALUES (100003, 77, 'A')"));
    LWC copy;
    QVERIFY(LayoutLoader::load(77, copy, nullptr).ok());
    QCOMPARE(copy.item(0).id, 100003);
    QCOMPARE(copy.item(1).id, 100005);
}

void TestLayoutModel::missingPageRow()
{
    LWC copy;
    const LayoutLoadResult r = LayoutLoader::load(999, copy, nullptr);
    QCOMPARE(r.status, LayoutLoadResult::NoPageRow);
    QVERIFY(r.closesForm());
    QCOMPARE(r.message, QStringLiteral("数据库单据设置信息不完整!请与系统管理员联系!"));
    QCOMPARE(r.caption, QStringLiteral("错误提示"));
}

// The page row of type 3 stays, so the load gets past the page check and stops at the empty item
// set.
void TestLayoutModel::missingItems()
{
    QVERIFY(execSql("DELETE FROM Qel_ZuziZozoTypeListEntry WHERE FPostItemID = 3"));
    LWC copy;
    const LayoutLoadResult r = LayoutLoader::load(3, copy, nullptr);
    QCOMPARE(r.status, LayoutLoadResult::NoItems);
    QCOMPARE(r.message, QStringLiteral("字段信息表不完整，请核实后在运行本模块!"));
    QCOMPARE(r.caption, QStringLiteral("错误提示"));
}

// Shows the state left by a load that fails on the picture: the page is already that of type 2,
// while the item count is still that of type 1. Unlike a missing page row, this failure does not
// ask for the form to be closed.
void TestLayoutModel::missingPictureKeepsPreviousItems()
{
    LWC copy;
    QVERIFY(LayoutLoader::load(1, copy, nullptr).ok());
    const int b6Items = copy.itemCount();
    // Only counts are compared at the end, so they must differ between the two types for the check
    // to tell them apart. This drops the even FIDs of type 2.
    QVERIFY(execSql("DELETE FROM Qel_ZuziZozoTypeListEntry WHERE FPostItemID = 2 AND FID % 2 = 0"));
    QVERIFY(QFile::remove(m_folder->path() + "Picture/C4.png"));
    QImage picture;
    const LayoutLoadResult r = LayoutLoader::load(2, copy, &picture);
    QCOMPARE(r.status, LayoutLoadResult::Failed);
    QVERIFY(!r.closesForm());
    QCOMPARE(r.caption, QStringLiteral("提示"));
    QVERIFY(r.message.contains("C4.png"));
    QVERIFY(picture.isNull());
    QCOMPARE(copy.page().postId, 2);
    QCOMPARE(copy.itemCount(), b6Items);
}

void TestLayoutModel::editsArePendingUntilCommitted()
{
    LWC copy;
    QVERIFY(LayoutLoader::load(5, copy, nullptr).ok());
    copy.setPageValue(LWC::FBillLeft, -2.5);
    // Values may arrive as text, as from an edit box; the item reads back as the number 33.5.
    QVERIFY(copy.setItemValue(1, LWC::FPrintOfX, QStringLiteral("33.5")));
    QCOMPARE(copy.page().billLeft, -2.5); // readers see the edit at once
    QCOMPARE(copy.item(1).printX, 33.5);
    QVERIFY(copy.isPagePending() && copy.areItemsPending());
    // The table still holds the old value, which shows that setting a value alone writes nothing.
    QCOMPARE(queryValue("SELECT FBillLeft FROM Qel_ZuziZozoTypeList WHERE FPostID = 5").toDouble(),
             0.0);

    QString error;
    QVERIFY2(copy.commit(&error), qPrintable(error));
    QVERIFY(!copy.isPagePending() && !copy.areItemsPending());
    QCOMPARE(queryValue("SELECT FBillLeft FROM Qel_ZuziZozoTypeList WHERE FPostID = 5").toDouble(),
             -2.5);
    QCOMPARE(queryValue("SELECT FPrintOfX FROM Qel_ZuziZozoTypeListEntry WHERE FID = ?",
                        {copy.item(1).id})
                 .toDouble(),
             33.5);
    QVERIFY(copy.commit(&error)); // nothing left to write
}

void TestLayoutModel::discardDropsAllEdits()
{
    LWC copy;
    QVERIFY(LayoutLoader::load(5, copy, nullptr).ok());
    // Held by value, so the edits below cannot reach it and it stays a true record of the loaded
    // item.
    const LayoutItem before = copy.item(0);
    copy.setPageValue(LWC::FBillFangXiang, 2);
    copy.setItemValue(0, LWC::FNotPrint, QStringLiteral("不打印"));
    copy.setItemValue(0, LWC::FPrintOfY, 99);
    copy.discard();
    QCOMPARE(copy.page().fangXiang, 1);
    QCOMPARE(copy.item(0).notPrint, before.notPrint);
    QCOMPARE(copy.item(0).printY, before.printY);
    QVERIFY(!copy.isPagePending() && !copy.areItemsPending());
}

// The row changes in the database after the load, so the copy's FSetting1 may be out of date. A
// commit that wrote the whole row would overwrite the new '1 ' with it; only FBillTop may be
// written.
void TestLayoutModel::commitWritesOnlyChangedColumns()
{
    LWC copy;
    QVERIFY(LayoutLoader::load(5, copy, nullptr).ok());
    copy.setPageValue(LWC::FBillTop, 80);
    // The tips choice is written for all types at once while the dialog is open.
    QVERIFY(execSql("UPDATE Qel_ZuziZozoTypeList SET FSetting1 = '1 '"));
    QVERIFY(copy.commit());
    QCOMPARE(queryValue("SELECT FSetting1 FROM Qel_ZuziZozoTypeList WHERE FPostID = 5").toString(),
             QStringLiteral("1 "));
    QCOMPARE(queryValue("SELECT FBillTop FROM Qel_ZuziZozoTypeList WHERE FPostID = 5").toDouble(),
             80.0);
}

// A commit has two stages: the page first, then the items as one unit. A bad item value undoes the
// whole item stage but not the page, and the item edits stay in the copy for another try.
void TestLayoutModel::failedItemCommitLeavesItemsPending()
{
    LWC copy;
    QVERIFY(LayoutLoader::load(5, copy, nullptr).ok());
    copy.setPageValue(LWC::FBillLeft, 4);
    copy.setItemValue(0, LWC::FPrintOfY, 50);
    copy.setItemValue(2, LWC::FPrintOfX, QString()); // an emptied number box
    QString error;
    QVERIFY(!copy.commit(&error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!copy.isPagePending()); // the page went first and stays written
    QCOMPARE(queryValue("SELECT FBillLeft FROM Qel_ZuziZozoTypeList WHERE FPostID = 5").toDouble(),
             4.0);
    QVERIFY(copy.areItemsPending());
    // Nothing of the item set was written, the good edit included.
    QVERIFY(queryValue("SELECT FPrintOfY FROM Qel_ZuziZozoTypeListEntry WHERE FID = ?",
                       {copy.item(0).id})
                .toDouble() != 50.0);
    // Only the bad value is replaced. The edit of row 0 is not repeated, yet the second commit
    // writes its 50 because it was still pending.
    copy.setItemValue(2, LWC::FPrintOfX, 12);
    QVERIFY(copy.commit(&error));
    QCOMPARE(queryValue("SELECT FPrintOfY FROM Qel_ZuziZozoTypeListEntry WHERE FID = ?",
                        {copy.item(0).id})
                 .toDouble(),
             50.0);
}

void TestLayoutModel::modelIsSound()
{
    LWC copy;
    // Attached before the load, so the signals sent while the model fills are checked too.
    // Breaches of the model rules are reported as test failures.
    QAbstractItemModelTester tester(&copy, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(LayoutLoader::load(2, copy, nullptr).ok());
    QCOMPARE(copy.columnCount(), int(LWC::ItemColumnCount));
    QCOMPARE(copy.headerData(LWC::FPrintOfJJ, Qt::Horizontal).toString(),
             QStringLiteral("FPrintOfJJ"));
    // FID identifies the row in the table, so the model refuses to change it.
    QVERIFY(!copy.setData(copy.index(0, LWC::FID), 5));
    QVERIFY(copy.setData(copy.index(0, LWC::FFieldFontName), QStringLiteral("黑体")));
    QCOMPARE(copy.item(0).fontName, QStringLiteral("黑体"));
}

// The values of a row must follow the order and types of the columns added here. The kind travels
// as an int and is cast back in placementByKind.
void TestLayoutModel::placementByKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("setsWidth");
    QTest::addColumn<bool>("setsHeight");
    QTest::addColumn<bool>("takesFont");
    QTest::newRow("text box") << int(ControlKind::TextBox) << "TxtClientName" << true << true
                              << true;
    QTest::newRow("drop-down ignores height")
        << int(ControlKind::DropDown) << "CmbClientAdd" << true << false << true;
    QTest::newRow("self-sizing label")
        << int(ControlKind::SelfSizingLabel) << "LblX" << false << false << true;
    QTest::newRow("button") << int(ControlKind::Other) << "Command4" << true << true << true;
    QTest::newRow("postal code") << int(ControlKind::PostalCode) << "ZuziZozoInput2" << true << true
                                 << false;
}

// The geometry is the same full rectangle for each kind; setsWidth and setsHeight tell which parts
// of it apply. An empty fontName means the control takes no font.
void TestLayoutModel::placementByKind()
{
    QFETCH(int, kind);
    QFETCH(QString, name);
    QFETCH(bool, setsWidth);
    QFETCH(bool, setsHeight);
    QFETCH(bool, takesFont);
    LayoutItem item;
    item.fieldName = name;
    item.notVisible = true;
    // Expected results: 10.5 becomes 10, 11.5 becomes 12, 120.4 becomes 120 and 24.6 becomes 25.
    // Rounding halves upwards would give 11 for the first.
    item.fieldX = 10.5; // ties go to the even neighbour
    item.fieldY = 11.5;
    item.fieldW = 120.4;
    item.fieldH = 24.6;
    item.lenSize = 6;
    item.fontName = QStringLiteral("宋体");
    item.styleColor = 0x0000FF;
    const ControlPlacement p = ControlPlacements::place(item, ControlKind(kind));
    QVERIFY(!p.visible);
    QCOMPARE(p.geometry, QRect(10, 12, 120, 25));
    QCOMPARE(p.setsWidth, setsWidth);
    QCOMPARE(p.setsHeight, setsHeight);
    QCOMPARE(p.fontName.isEmpty(), !takesFont);
    // For a postal code, lenSize becomes the number of boxes and styleColor is converted like
    // other layout colours.
    if (kind == int(ControlKind::PostalCode)) {
        QCOMPARE(p.boxCount, 6);
        QCOMPARE(p.styleColor, QColor(Qt::red));
    }
}

// Layout colours keep red in the lowest byte and blue in the third, the reverse of the usual RGB
// notation. So 0x123456 gives red 0x56, green 0x34 and blue 0x12. A value with the top bit of 32
// set yields an invalid QColor.
void TestLayoutModel::colours()
{
    QCOMPARE(ControlPlacements::fromLayoutColor(0x0000FF), QColor(255, 0, 0));
    QCOMPARE(ControlPlacements::fromLayoutColor(0xFF0000), QColor(0, 0, 255));
    QCOMPARE(ControlPlacements::fromLayoutColor(0x123456), QColor(0x56, 0x34, 0x12));
    QVERIFY(!ControlPlacements::fromLayoutColor(qint64(0x8000000F)).isValid());
}

// The callback maps a name to its kind, or to nothing if there is no such control. Planning stops
// at the first unknown name: the placement before it is kept, and the one after it is never made.
void TestLayoutModel::unknownControlStopsPlacement()
{
    LayoutItem a, b, c;
    a.fieldName = "TxtShou";
    b.fieldName = "TxtNoSuch";
    c.fieldName = "TxtQinJi";
    const auto plan = ControlPlacements::plan({a, b, c}, [](const QString& n) {
        return n == "TxtNoSuch" ? std::nullopt : std::optional(ControlKind::TextBox);
    });
    QVERIFY(!plan.ok);
    QCOMPARE(plan.failedName, QStringLiteral("TxtNoSuch"));
    QCOMPARE(plan.placements.size(), 1);
    QCOMPARE(ControlPlacements::failureMessage(),
             QStringLiteral("字段设置数据集有误,请与系统管理员联系!"));
}

void TestLayoutModel::placerAppliesToRealWidgets()
{
    RecordingMessageBoxes boxes;
    QWidget form;
    auto* combo = new QComboBox(&form);
    combo->setObjectName("CmbClientAdd");
    combo->resize(77, 77); // a drop-down keeps its own height
    auto* edit = new QLineEdit(&form);
    edit->setObjectName("TxtClientName");
    // A plain widget is enough here, because the box count and style colour are read back as
    // dynamic properties.
    auto* code = new QWidget(&form);
    code->setObjectName("ZuziZozoInput1");
    code->setProperty("boxCount", 0);

    LWC copy;
    QVERIFY(LayoutLoader::load(5, copy, nullptr).ok());
    // Names without a widget on the form would stop the placement, so only the three that exist
    // are kept. They stay in load order, and the checks below rely on CmbClientAdd being at index
    // 1.
    QList<LayoutItem> items;
    for (const LayoutItem& i : copy.items())
        if (i.fieldName == "CmbClientAdd" || i.fieldName == "TxtClientName" ||
            i.fieldName == "ZuziZozoInput1")
            items << i;
    items[1].foreColor = 0x0000FF;
    QVERIFY(ControlPlacer::SetControlInfo(&form, items));
    QVERIFY(boxes.shown.isEmpty());
    const LayoutItem addr = items[1];
    QCOMPARE(combo->geometry(), QRect(int(addr.fieldX), int(addr.fieldY), int(addr.fieldW), 77));
    QCOMPARE(combo->palette().color(QPalette::Text), QColor(Qt::red));
    QCOMPARE(code->property("boxCount").toInt(), 6);
    QCOMPARE(code->property("styleColor").value<QColor>(), QColor(Qt::red));
    QCOMPARE(edit->font().family(), QStringLiteral("宋体"));

    // The unknown name goes in before the drop-down's item, which moves to index 2. Its x of 1 is
    // a marker: the drop-down would jump there if placement went on after the failure.
    items.insert(1, LayoutItem{});
    items[1].fieldName = "TxtNoSuch";
    items[2].fieldX = 1;
    QVERIFY(!ControlPlacer::SetControlInfo(&form, items));
    QCOMPARE(boxes.texts(), QStringList{"字段设置数据集有误,请与系统管理员联系!"});
    QCOMPARE(boxes.last().caption, QStringLiteral("提示"));
    QVERIFY(combo->x() != 1); // the items after the failing one keep their place
}

// Supplies main with the application object that widgets need. The class is declared in a source
// file, so its moc output has to be included below it.
QTEST_MAIN(TestLayoutModel)
#include "test_layout_model.moc"
