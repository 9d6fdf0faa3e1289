/*
 * Drives FrmBankIDManager, the window that keeps sender records for envelope types, and checks its
 * grid, boxes, mode and messages against the table Qel_ZuziZozoNoIDList. A test first inserts the
 * rows it needs with addProfile(), then calls open(), and reaches the widgets by object name
 * through find(), edit() and button(). The window moves from Idle to Adding or Editing and back to
 * Idle after a successful save, while a refused save leaves the mode as it was. Two tests go
 * beyond this window: one builds FrmPost to see the saved senders listed there, and one opens the
 * size comparison FrmPostDZB through a Navigator.
 */
#include "3-components/GridModel.h"
#include "4-widgets/DataGrid.h"
#include "4-widgets/LinkLabel.h"
#include "6-addressbook/SenderProfiles.h"
#include "6-addressbook/ui/FrmBankIDManager.h"
#include "6-envelope/ui/FrmPost.h"
#include "6-envelope/ui/FrmPostDZB.h"
#include "7-app/ui/Navigator.h"
#include "support/ModalDialogs.h"
#include "support/TestAppFolder.h"
#include "support/TestServices.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

class TestFrmBankIDManager : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void opensIdleWithTheList();
    void noEnvelopeTypes();
    void saveChecks_data();
    void saveChecks();
    void addTrimsAndReloads();
    void secondProfileOfATypeIsItsOwnEntryOnTheEnvelopeForm();
    void editKeepsTextsAsTypedAndUpdatesTheRow();
    void editCannotChangeTheType();
    void cancelAddingSavesNothing();
    void deleteAsksFirst();
    void deletingTheLastProfile();
    void exportSheet();
    void entryHintStartsAdding();
    void enterMovesOn();
    void pointerHighlighting();
    void sizeComparisonWindow();

private:
    // Writes straight to the table, past the checks of the window. The type id and name are not
    // matched against the list of types, so callers must pass a pair that belongs together, such
    // as 5 with DL号信封.
    void addProfile(int postId, const QString& name, const QString& corp,
                    const QString& address = QString());
    // Needs open() first, since m_window is null until then. It returns null when no child has
    // this name and type.
    template <class T> T* find(const char* name) { return m_window->findChild<T*>(name); }
    QLineEdit* edit(const char* name) { return find<QLineEdit>(name); }
    QPushButton* button(const char* name) { return find<QPushButton>(name); }
    void open();
    void startAdding(int typeIndex);

    // The window is declared last, so even without cleanup() it would be destroyed before the
    // message recorder and the database it uses.
    std::unique_ptr<TestAppFolder> m_app;
    std::unique_ptr<RecordingMessageBoxes> m_boxes;
    std::unique_ptr<FrmBankIDManager> m_window;
};

void TestFrmBankIDManager::init()
{
    m_app = std::make_unique<TestAppFolder>();
    QVERIFY(m_app->openDatabase());
    m_boxes = std::make_unique<RecordingMessageBoxes>();
}

void TestFrmBankIDManager::cleanup()
{
    // The window goes first, while the recorder and the database still exist. reset() on an empty
    // pointer does nothing, so a test may already have dropped the window itself.
    m_window.reset();
    m_boxes.reset();
    m_app.reset();
}

void TestFrmBankIDManager::addProfile(int postId, const QString& name, const QString& corp,
                                      const QString& address)
{
    // A failing QVERIFY returns from this helper only. The calling test is marked as failed but
    // runs on, which can cause further failures after the first; the same holds for open() and
    // startAdding().
    QVERIFY(execSql("INSERT INTO Qel_ZuziZozoNoIDList (FPostID, FPostName, FOwnCorp, FOwnAdd, "
                    "FOwnZipCode, FOwnName, FOwnTel) VALUES (?, ?, ?, ?, '361000', '王五', '123')",
                    {postId, name, corp, address}));
}

void TestFrmBankIDManager::open()
{
    m_window = std::make_unique<FrmBankIDManager>();
    m_window->show();
    // Waits until the window is active, because QApplication::focusWidget(), used by several
    // tests, is null while no window of the program has the focus.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

// typeIndex is the position in the type box and counts from 0, so it is not the type id: index 4
// is DL号信封 with id 5. An index of -1 leaves no type chosen.
void TestFrmBankIDManager::startAdding(int typeIndex)
{
    button("CmdAdd")->click();
    QCOMPARE(m_window->mode(), FrmBankIDManager::Mode::Adding);
    find<QComboBox>("CmbBankList")->setCurrentIndex(typeIndex);
}

void TestFrmBankIDManager::opensIdleWithTheList()
{
    // Inserted in the opposite order to the expected one, so that B6号信封 in the first row proves
    // the sorting and not the order of insertion.
    addProfile(5, "DL号信封", "乙公司");
    addProfile(1, "B6号信封", "甲公司");
    open();
    QCOMPARE(m_window->windowTitle(), QString("寄信人档案信息维护"));
    DataGrid* grid = find<DataGrid>("FpSpreadMain");
    QCOMPARE(grid->rows(), 2);
    QCOMPARE(grid->columns(), 7);
    // DataGrid counts columns from 1 and the caption list from 0, so column 1 is compared with
    // entry 0.
    for (int c = 1; c <= 7; ++c)
        QCOMPARE(grid->caption(c), SenderProfiles::listCaptions().at(c - 1));
    QCOMPARE(grid->caption(1), QString("信封类型"));
    QVERIFY(grid->isColumnHidden(7));
    QCOMPARE(grid->text(1, 1), QString("B6号信封")); // sorted by type name
    // The current row is shown in the disabled boxes.
    QCOMPARE(edit("TxtOwnCorp")->text(), QString("甲公司"));
    QCOMPARE(find<QComboBox>("CmbBankList")->currentText(), QString("B6号信封"));
    // The box offers all six envelope types, not just the two that have a sender.
    QCOMPARE(find<QComboBox>("CmbBankList")->count(), 6);
    QVERIFY(!find<QComboBox>("CmbBankList")->isEnabled());
    QVERIFY(!edit("TxtOwnCorp")->isEnabled());
    QVERIFY(button("CmdEdit")->isEnabled());
    QVERIFY(button("CmdDelete")->isEnabled());
    QCOMPARE(button("CmdAdd")->text(), QString("增  加"));
    QCOMPARE(button("CmdClose")->text(), QString("关  闭"));
    QVERIFY(m_boxes->shown.isEmpty());

    // Row change by the grid.
    grid->setCurrentCell(1, 2);
    QCOMPARE(edit("TxtOwnCorp")->text(), QString("乙公司"));
    QCOMPARE(edit("TxtID")->text(), grid->text(7, 2));
}

void TestFrmBankIDManager::noEnvelopeTypes()
{
    // Empties the list of envelope types, not the senders. The window must still open after its
    // message, with Edit and Delete switched off.
    QVERIFY(execSql("DELETE FROM Qel_ZuziZozoList"));
    open();
    QCOMPARE(m_boxes->texts(), QStringList{"请先进行信封种类维护后再进行此项操作"});
    QVERIFY(m_window->isVisible());
    QVERIFY(!button("CmdEdit")->isEnabled());
    QVERIFY(!button("CmdDelete")->isEnabled());
}

void TestFrmBankIDManager::saveChecks_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("corp");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message"); // empty: saved
    QTest::addColumn<QString>("focus");

    // The rows also fix the order of the checks: type, then organisation or address, then digits,
    // then length. A row that breaks several rules expects the message of the first one. For
    // example, "abcdefgh" is too long as well, but is reported for its letters.
    const QString digits = "邮编只能以数字组成！";
    const QString tooLong = "邮编不能超出六位数字，请检查核对后重新输入！";
    QTest::newRow("no type, everything else wrong too") << -1 << ""
                                                        << ""
                                                        << "abc"
                                                        << "请选择要填开信封的类型！"
                                                        << "CmbBankList";
    // Blanks count as empty in both boxes. The seven-digit code is wrong too, but must not be
    // reported yet.
    QTest::newRow("organisation and address blank")
        << 0 << "  "
        << " "
        << "1234567"
        << "寄信人单位或者地址不能同时为空，请录入其中之一再保存！"
        << "TxtOwnCorp";
    QTest::newRow("only organisation") << 0 << "甲"
                                       << ""
                                       << ""
                                       << ""
                                       << "";
    QTest::newRow("only address") << 0 << ""
                                  << "厦门路1号"
                                  << ""
                                  << ""
                                  << "";
    QTest::newRow("six digits") << 0 << "甲"
                                << ""
                                << "361000"
                                << ""
                                << "";
    // Eight characters as typed, but six once the outer blanks are cut off, so the length check
    // has to work on the trimmed code.
    QTest::newRow("six digits with blanks") << 0 << "甲"
                                            << ""
                                            << " 361000 "
                                            << ""
                                            << "";
    QTest::newRow("seven digits") << 0 << "甲"
                                  << ""
                                  << "3610001" << tooLong << "TxtCode";
    QTest::newRow("letters") << 0 << "甲"
                             << ""
                             << "36100a" << digits << "TxtCode";
    // Exactly six characters, so the length check would let it pass, and a conversion to a number
    // would accept the sign. Only a check of every character catches it.
    QTest::newRow("sign") << 0 << "甲"
                          << ""
                          << "-36100" << digits << "TxtCode";
    QTest::newRow("decimal point") << 0 << "甲"
                                   << ""
                                   << "3610.0" << digits << "TxtCode";
    QTest::newRow("inner blank") << 0 << "甲"
                                 << ""
                                 << "361 000" << digits << "TxtCode";
    // Unicode counts these as digits as well, so a test such as QChar::isDigit() would accept
    // them. Only the characters 0 to 9 may pass.
    QTest::newRow("full-width digits") << 0 << "甲"
                                       << ""
                                       << "３６１０００" << digits << "TxtCode";
    QTest::newRow("letters and too long") << 0 << "甲"
                                          << ""
                                          << "abcdefgh" << digits << "TxtCode";
}

void TestFrmBankIDManager::saveChecks()
{
    QFETCH(int, type);
    QFETCH(QString, corp);
    QFETCH(QString, address);
    QFETCH(QString, code);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    open();
    startAdding(type);
    edit("TxtOwnCorp")->setText(corp);
    edit("TxtAddress")->setText(address);
    edit("TxtCode")->setText(code);
    // While adding, CmdAdd is the save button, so this second click starts the checks.
    button("CmdAdd")->click();
    if (message.isEmpty()) {
        QCOMPARE(m_boxes->texts(), QStringList{"填加成功！"});
        QCOMPARE(queryValue("SELECT COUNT(*) FROM Qel_ZuziZozoNoIDList").toInt(), 1);
        QCOMPARE(m_window->mode(), FrmBankIDManager::Mode::Idle);
        return;
    }
    QCOMPARE(m_boxes->texts(), QStringList{message});
    QCOMPARE(m_boxes->last().caption, QString("提示"));
    QCOMPARE(m_boxes->last().icon, MsgIcon::Information);
    QCOMPARE(m_window->mode(), FrmBankIDManager::Mode::Adding);
    // The box at fault gets the focus, and the mode is still Adding, so the operator can correct
    // the entry and save again.
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    QCOMPARE(queryValue("SELECT COUNT(*) FROM Qel_ZuziZozoNoIDList").toInt(), 0);
}

void TestFrmBankIDManager::addTrimsAndReloads()
{
    open();
    QVERIFY(!button("CmdEdit")->isEnabled());
    button("CmdAdd")->click();
    QCOMPARE(button("CmdAdd")->text(), QString("保  存"));
    QCOMPARE(button("CmdClose")->text(), QString("取  消"));
    QVERIFY(!button("CmdEdit")->isEnabled());
    QVERIFY(!button("CmdDelete")->isEnabled());
    QVERIFY(!find<DataGrid>("FpSpreadMain")->isEnabled());
    QCOMPARE(QApplication::focusWidget(), find<QComboBox>("CmbBankList"));
    // No type is preselected, so the operator has to choose one; saving without it is refused, as
    // the first row of saveChecks shows.
    QCOMPARE(find<QComboBox>("CmbBankList")->currentIndex(), -1);
    find<QComboBox>("CmbBankList")->setCurrentIndex(4);
    edit("TxtOwnCorp")->setText(" 鹭岚公司 ");
    edit("TxtAddress")->setText(" 厦门 ");
    edit("TxtCode")->setText(" 361000 ");
    edit("TxtOwnName")->setText(" 张三 ");
    edit("TxtTel")->setText(" 0592 ");
    button("CmdAdd")->click();
    QCOMPARE(m_boxes->texts(), QStringList{"填加成功！"});
    // The queries need no WHERE, because the table holds only the row that was just saved.
    const QVariantList row{queryValue("SELECT FPostID FROM Qel_ZuziZozoNoIDList"),
                           queryValue("SELECT FPostName FROM Qel_ZuziZozoNoIDList"),
                           queryValue("SELECT FOwnCorp FROM Qel_ZuziZozoNoIDList"),
                           queryValue("SELECT FOwnAdd FROM Qel_ZuziZozoNoIDList"),
                           queryValue("SELECT FOwnZipCode FROM Qel_ZuziZozoNoIDList"),
                           queryValue("SELECT FOwnName FROM Qel_ZuziZozoNoIDList"),
                           queryValue("SELECT FOwnTel FROM Qel_ZuziZozoNoIDList")};
    // Index 4 in the box was stored as type id 5 with its name, and the five texts have lost their
    // outer blanks.
    QCOMPARE(row, (QVariantList{5, "DL号信封", "鹭岚公司", "厦门", "361000", "张三", "0592"}));
    DataGrid* grid = find<DataGrid>("FpSpreadMain");
    QCOMPARE(grid->rows(), 1);
    QVERIFY(grid->isEnabled());
    QCOMPARE(button("CmdAdd")->text(), QString("增  加"));
    QCOMPARE(button("CmdClose")->text(), QString("关  闭"));
    QVERIFY(button("CmdEdit")->isEnabled());
    QVERIFY(button("CmdDelete")->isEnabled());
    QVERIFY(!edit("TxtOwnCorp")->isEnabled());
    QCOMPARE(edit("TxtCode")->text(), QString("361000"));
}

void TestFrmBankIDManager::secondProfileOfATypeIsItsOwnEntryOnTheEnvelopeForm()
{
    addProfile(5, "DL号信封", "甲公司");
    open();
    startAdding(4);
    edit("TxtOwnCorp")->setText("乙公司");
    button("CmdAdd")->click();
    QCOMPARE(m_boxes->texts(), QStringList{"填加成功！"});
    QCOMPARE(find<DataGrid>("FpSpreadMain")->rows(), 2);
    // The first window is closed before the envelope form is built, so the form can take the new
    // sender only from the database.
    m_window.reset();

    m_boxes->clear();
    FrmPost form;
    auto* types = form.findChild<QComboBox*>("CmbSelBank");
    // One entry for each sender, not for each type: both belong to type 5 and are told apart by
    // the organisation after the dash. The data of the second entry is still the type id 5.
    QCOMPARE(types->count(), 2);
    QCOMPARE(types->itemText(0), QString("DL号信封 – 甲公司"));
    QCOMPARE(types->itemText(1), QString("DL号信封 – 乙公司"));
    QCOMPARE(types->itemData(1).toInt(), 5);
}

void TestFrmBankIDManager::editKeepsTextsAsTypedAndUpdatesTheRow()
{
    addProfile(5, "DL号信封", "甲公司");
    open();
    DataGrid* grid = find<DataGrid>("FpSpreadMain");
    button("CmdEdit")->click();
    QCOMPARE(m_window->mode(), FrmBankIDManager::Mode::Editing);
    QCOMPARE(button("CmdEdit")->text(), QString("保  存"));
    QVERIFY(!button("CmdAdd")->isEnabled());
    QVERIFY(!button("CmdDelete")->isEnabled());
    QVERIFY(!grid->isEnabled());
    QVERIFY(!find<QComboBox>("CmbBankList")->isEnabled());
    QVERIFY(edit("TxtOwnCorp")->isEnabled());
    edit("TxtOwnCorp")->setText(" 丙公司 ");
    edit("TxtAddress")->setText(" 新地址 ");
    edit("TxtCode")->setText(" 100871 ");
    edit("TxtOwnName")->setText(" 李四 ");
    edit("TxtTel")->setText(" 88 ");
    button("CmdEdit")->click();
    QCOMPARE(m_boxes->texts(), QStringList{"修改成功!"});
    // Editing differs from adding: the texts are stored with the blanks as typed, except the
    // sender's name, which is trimmed.
    QCOMPARE(queryValue("SELECT FOwnCorp FROM Qel_ZuziZozoNoIDList").toString(),
             QString(" 丙公司 "));
    QCOMPARE(queryValue("SELECT FOwnAdd FROM Qel_ZuziZozoNoIDList").toString(),
             QString(" 新地址 "));
    QCOMPARE(queryValue("SELECT FOwnZipCode FROM Qel_ZuziZozoNoIDList").toString(),
             QString(" 100871 "));
    QCOMPARE(queryValue("SELECT FOwnName FROM Qel_ZuziZozoNoIDList").toString(), QString("李四"));
    QCOMPARE(queryValue("SELECT FOwnTel FROM Qel_ZuziZozoNoIDList").toString(), QString(" 88 "));
    // The row does not mirror the table: here the organisation is trimmed and the name keeps its
    // blanks. A reload from the table would therefore change what the grid shows. mid(0, 6) leaves
    // out the hidden id in column 7.
    QCOMPARE(grid->rowTexts(1).mid(0, 6),
             (QStringList{"DL号信封", "丙公司", " 新地址 ", " 100871 ", " 李四 ", " 88 "}));
    QCOMPARE(grid->currentColumn(), 1);
    QCOMPARE(edit("TxtOwnCorp")->text(), QString("丙公司"));
    QCOMPARE(m_window->mode(), FrmBankIDManager::Mode::Idle);
    QCOMPARE(button("CmdEdit")->text(), QString("修  改"));
    QVERIFY(button("CmdAdd")->isEnabled());
    QVERIFY(!edit("TxtOwnCorp")->isEnabled());
}

void TestFrmBankIDManager::editCannotChangeTheType()
{
    addProfile(5, "DL号信封", "甲公司");
    open();
    button("CmdEdit")->click();
    QVERIFY(!find<QComboBox>("CmbBankList")->isEnabled());
    // setCurrentIndex works on a disabled box too, so the box now shows another type. The save
    // must still leave type id and name as they were.
    find<QComboBox>("CmbBankList")->setCurrentIndex(0); // even if the box were changed
    edit("TxtOwnCorp")->setText("");
    edit("TxtAddress")->setText("");
    button("CmdEdit")->click();
    QCOMPARE(m_boxes->texts(),
             QStringList{"寄信人单位或者地址不能同时为空，请录入其中之一再保存！"});
    QCOMPARE(m_window->mode(), FrmBankIDManager::Mode::Editing);
    edit("TxtAddress")->setText("路");
    button("CmdEdit")->click();
    QCOMPARE(queryValue("SELECT FPostID FROM Qel_ZuziZozoNoIDList").toInt(), 5);
    QCOMPARE(queryValue("SELECT FPostName FROM Qel_ZuziZozoNoIDList").toString(),
             QString("DL号信封"));
}

void TestFrmBankIDManager::cancelAddingSavesNothing()
{
    open();
    startAdding(0);
    edit("TxtOwnCorp")->setText("甲");
    // Unlike in the user window, cancelling an addition here closes the window as well.
    button("CmdClose")->click();
    QVERIFY(!m_window->isVisible());
    QCOMPARE(queryValue("SELECT COUNT(*) FROM Qel_ZuziZozoNoIDList").toInt(), 0);
}

void TestFrmBankIDManager::deleteAsksFirst()
{
    addProfile(5, "DL号信封", "甲公司");
    addProfile(1, "B6号信封", "乙公司");
    open();
    // Answers the first question with No, and both rows stay. The second question has no scripted
    // answer and counts as yes.
    m_boxes->answers << MsgAnswer::No;
    button("CmdDelete")->click();
    QCOMPARE(m_boxes->last().text, QString("是否要删除当前信封模板记录!"));
    QCOMPARE(m_boxes->last().caption, QString("询问"));
    QCOMPARE(m_boxes->last().icon, MsgIcon::Question);
    QCOMPARE(m_boxes->last().buttons, MsgButtons::YesNo);
    QCOMPARE(queryValue("SELECT COUNT(*) FROM Qel_ZuziZozoNoIDList").toInt(), 2);

    // Moves away from the first row on purpose: if B6号信封 is the row left over, the current row was
    // deleted and not just the first.
    find<DataGrid>("FpSpreadMain")->setCurrentCell(1, 2); // DL号信封
    button("CmdDelete")->click();
    QCOMPARE(m_boxes->last().text, QString("删除记录成功!"));
    QCOMPARE(queryValue("SELECT FPostName FROM Qel_ZuziZozoNoIDList").toString(),
             QString("B6号信封"));
    QVERIFY(button("CmdEdit")->isEnabled());
}

void TestFrmBankIDManager::deletingTheLastProfile()
{
    addProfile(5, "DL号信封", "甲公司");
    open();
    button("CmdDelete")->click();
    QCOMPARE(m_boxes->texts(), (QStringList{"是否要删除当前信封模板记录!", "删除记录成功!"}));
    QCOMPARE(find<DataGrid>("FpSpreadMain")->rows(), 0);
    // With no row left there is nothing to edit or delete, so both buttons go off, unlike in
    // deleteAsksFirst, where one sender remains.
    QVERIFY(!button("CmdEdit")->isEnabled());
    QVERIFY(!button("CmdDelete")->isEnabled());
}

void TestFrmBankIDManager::exportSheet()
{
    addProfile(5, "DL号信封", "甲公司");
    ScriptedFileDialogs files;
    open();
    // No file name is scripted yet, so the dialog counts as cancelled. The window reports this
    // with a message under the error caption instead of staying silent.
    button("CmdExport")->click(); // cancelled
    QCOMPARE(m_boxes->last().caption, QString("错误提示"));
    QVERIFY(m_boxes->last().text.contains("取消"));
    QCOMPARE(files.requests.size(), 1);
    QCOMPARE(files.requests.first().filter,
             QString("电子表格(*.xlsx);;Excel 97-2003 电子表格(*.xls)"));
    QVERIFY(files.requests.first().directory.isEmpty());

    QTemporaryDir dir;
    files.answers << dir.filePath("senders.xls");
    button("CmdExport")->click();
    QCOMPARE(m_boxes->last().text, QString("寄信人档案导出成功！"));
    QCOMPARE(m_boxes->last().caption, QString("提示"));
    QCOMPARE(m_boxes->last().icon, MsgIcon::None);
    // Checks only that a file with some content was written; the cells in it are not read back.
    QVERIFY(QFileInfo(dir.filePath("senders.xls")).size() > 0);

    // The folder does not exist, so the file cannot be created, and the failure has to reach the
    // operator as a message.
    files.answers << dir.filePath("no-such-folder/senders.xls");
    button("CmdExport")->click();
    QCOMPARE(m_boxes->last().text, QString("寄信人档案导出失败，请重试！"));
}

void TestFrmBankIDManager::entryHintStartsAdding()
{
    open();
    // The press goes to the frame itself, near its corner. The hint appears and the window
    // switches to Adding without a click on CmdAdd.
    QTest::mousePress(find<QGroupBox>("FraEntry"), Qt::LeftButton, {}, QPoint(3, 3));
    QCOMPARE(m_boxes->texts(), QStringList{"请在信封类型后的下拉框里选择您要添加的信封，有多少不同"
                                           "的寄件人就添加多少，然后在开票界面里灵活转换。"});
    QCOMPARE(m_boxes->last().caption, QString("鹭岚软件提示"));
    QCOMPARE(m_window->mode(), FrmBankIDManager::Mode::Adding);
    // Forgets the first hint, so that an empty list after the second press proves no new one came.
    m_boxes->clear();
    QTest::mousePress(find<QGroupBox>("FraEntry"), Qt::LeftButton, {}, QPoint(3, 3));
    QVERIFY(m_boxes->shown.isEmpty()); // only while idle
}

void TestFrmBankIDManager::enterMovesOn()
{
    open();
    startAdding(0);
    edit("TxtOwnCorp")->setFocus();
    // Return and Enter are used in turn, since both keys must move on: organisation, address,
    // code, name, phone.
    QTest::keyClick(edit("TxtOwnCorp"), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), edit("TxtAddress"));
    QTest::keyClick(edit("TxtAddress"), Qt::Key_Enter);
    QCOMPARE(QApplication::focusWidget(), edit("TxtCode"));
    QCOMPARE(m_window->mode(), FrmBankIDManager::Mode::Adding);
    QVERIFY(m_boxes->shown.isEmpty());
    // Enter in 联系电话, the last box, saves.
    QTest::keyClick(edit("TxtCode"), Qt::Key_Return);
    QTest::keyClick(edit("TxtOwnName"), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), edit("TxtTel"));
    // Only the type has been chosen so far, so this save is refused for the missing organisation
    // and address. That shows the key really runs the checks of the save button.
    QTest::keyClick(edit("TxtTel"), Qt::Key_Return);
    QCOMPARE(m_boxes->texts(),
             QStringList{"寄信人单位或者地址不能同时为空，请录入其中之一再保存！"});
    edit("TxtOwnCorp")->setText("鹭岛文具");
    // The refusal has moved the focus to the organisation box, so the test returns to the last box
    // before pressing the key again.
    edit("TxtTel")->setFocus();
    QTest::keyClick(edit("TxtTel"), Qt::Key_Return);
    QCOMPARE(m_boxes->last().text, QString("填加成功！"));
    QCOMPARE(m_window->mode(), FrmBankIDManager::Mode::Idle);
}

void TestFrmBankIDManager::pointerHighlighting()
{
    open();
    // Sends the move directly, so the real pointer need not be over the window. No button is held,
    // and Qt passes such a move only to widgets with mouse tracking, so the test also depends on
    // that being switched on.
    auto move = [](QWidget* w) {
        QMouseEvent e(QEvent::MouseMove, QPointF(3, 3), w->mapToGlobal(QPointF(3, 3)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    };
    auto* group = find<QGroupBox>("FraEntry");
    auto* link = find<LinkLabel>("LblDZB");
    auto* explain = find<QLabel>("LblExplain");
    move(group);
    QCOMPARE(group->property("captionColor").value<QColor>(), QColor(Qt::red));
    QVERIFY(link->isHot());
    QCOMPARE(explain->palette().color(QPalette::WindowText), QColor(Qt::red));
    // A move over the window's own background takes back all three highlights. Without this step
    // the caption, the link and the explanation would stay as the frame left them.
    move(m_window.get());
    QCOMPARE(group->property("captionColor").value<QColor>(), QColor(Qt::black));
    QVERIFY(!link->isHot());
    QVERIFY(!link->font().underline());
    QCOMPARE(explain->palette().color(QPalette::WindowText), QColor(0, 128, 128));
    QCOMPARE(link->toolTip(), QString("点击此处查看新旧信封对照说明"));
}

void TestFrmBankIDManager::sizeComparisonWindow()
{
    open();
    QStringList texts;
    QString title;
    QSize size;
    // This local button hides the helper button() for the rest of the test, which is why the
    // handler looks up CmdOk with findChild.
    QRect note, button;
    int noteNeeds = 0;
    bool closed = false;
    // Has to be set up before the click on the link, because the handler is what closes the modal
    // window. It copies everything to local variables, so the checks after the click need no
    // pointer into the dialog.
    whenModal(QStringLiteral("FrmPostDZB"), [&](QDialog* modal) {
        title = modal->windowTitle();
        size = modal->size();
        auto* noteLabel = modal->findChild<QLabel*>("Label9");
        note = noteLabel->geometry();
        // The height that the wrapped text needs at the label's present width. It depends on the
        // font, so the test asks for it instead of using a fixed number.
        noteNeeds = noteLabel->heightForWidth(noteLabel->width());
        button = modal->findChild<QPushButton*>("CmdOk")->geometry();
        for (int i = 1; i <= 9; ++i)
            texts << modal->findChild<QLabel*>(QString("Label%1").arg(i))->text();
        auto* ok = modal->findChild<QPushButton*>("CmdOk");
        // If this comparison fails it leaves only the handler, and the click that closes the
        // window is skipped.
        QCOMPARE(ok->text(), QString("确  定"));
        ok->click();
        closed = !modal->isVisible();
    });
    Navigator navigator; // the size comparison opens through it
    // Must be connected before the click: the link only asks for the comparison window, and the
    // navigator opens it.
    navigator.answerRequestsOf(m_window.get());
    QTest::mouseClick(find<LinkLabel>("LblDZB"), Qt::LeftButton);
    // The link opens the window and changes nothing else.
    QVERIFY(m_boxes->shown.isEmpty());
    QCOMPARE(m_window->mode(), FrmBankIDManager::Mode::Idle);
    QVERIFY(m_window->isVisible());
    QCOMPARE(title, QString("各类信封规格对照"));
    // 6000 × 5475 twips, taller when the note's font needs a third line:
    // the whole note shows, above the button, inside the window.
    QCOMPARE(size.width(), 400);
    QVERIFY(size.height() >= 365);
    QVERIFY(note.height() >= noteNeeds);
    QVERIFY(button.top() > note.bottom());
    QVERIFY(button.bottom() < size.height());
    QVERIFY(closed);
    QCOMPARE(texts.size(), 9);
    // texts counts from 0 and the labels from 1, so texts[0] is Label1 and texts[8] is the note in
    // Label9.
    QCOMPARE(texts[0], QString("各类标准信封规格对照"));
    QCOMPARE(texts[1], QString(" 旧标准") + QString(25, ' ') + QString("新标准"));
    // The leader is eight ellipsis characters, U+2026, and not single full stops, so the text must
    // be built the same way to compare equal.
    QCOMPARE(texts[2],
             QString("三号信封") + QString(8, QChar(0x2026)) + " B6号信封（176*125毫米）");
    QCOMPARE(texts[5], QString(25, ' ') + "C6号信封（162*114毫米）");
    QCOMPARE(texts[7],
             QString("六号信封") + QString(8, QChar(0x2026)) + " ZL号信封（230*120毫米）");
    QVERIFY(texts[8].startsWith("注："));
    QCOMPARE(FrmPostDZB::frameLinesTwips().size(), 10);
}

// Creates the QApplication and runs the private slots as tests. Including the .moc file below
// gives the linker the meta-object code of the class defined in this .cpp file.
QTEST_MAIN(TestFrmBankIDManager)
#include "test_frmbankidmanager.moc"
