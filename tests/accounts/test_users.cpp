/*
 * Drives a real FrmUserManager window through mouse clicks and key presses, then checks what its
 * grid and boxes show, which messages appeared and what the login user table holds. Before each
 * test init() opens the database in a new TestAppFolder, and cleanup() drops it afterwards. The
 * database starts with one account, Admin with FID 1, so a count of 1 after a save attempt means
 * nothing was added. Tests that need more rows insert them before they build a UserWindow, whose
 * grid is already filled once it is constructed. Tests that expect messages create
 * RecordingMessageBoxes before the window.
 */
#include "6-accounts/GetAsc.h"
#include "6-accounts/PasswordVerifier.h"
#include "6-accounts/ui/FrmUserManager.h"
#include "support/TestAppFolder.h"
#include "support/TestServices.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

namespace {
// Expected when the name is empty or only blanks while adding, and when it is a single blank while
// editing.
const QString kBlank = QStringLiteral("请填写登陆名称！");
const QString kDuplicate = QStringLiteral("此登陆名称已存在，请输入其他登陆名重试!");

// The window under test with pointers to its child widgets. window has to stay the first member:
// members are initialised in order of declaration, and the findChild calls below need it
// constructed. The widgets belong to the window, so the pointers must not outlive this struct. A
// renamed widget gives a null pointer here, and the first test step that uses it crashes.
struct UserWindow
{
    FrmUserManager window;
    QLineEdit* login = window.findChild<QLineEdit*>("TxtLoginName");
    QLineEdit* user = window.findChild<QLineEdit*>("TxtUserName");
    QPlainTextEdit* memo = window.findChild<QPlainTextEdit*>("TxtMemo");
    QLineEdit* id = window.findChild<QLineEdit*>("TxtUserID");
    QLineEdit* password = window.findChild<QLineEdit*>("TxtPassword");
    QLineEdit* password2 = window.findChild<QLineEdit*>("TxtPassword2");
    QPushButton* add = window.findChild<QPushButton*>("CmdAdd");
    QPushButton* edit = window.findChild<QPushButton*>("CmdEdit");
    QPushButton* remove = window.findChild<QPushButton*>("CmdDelete");
    QPushButton* close = window.findChild<QPushButton*>("CmdClose");
    QTableWidget* grid = window.findChild<QTableWidget*>("FpSpreadMain");

    UserWindow() { window.show(); }
    // Sends a real mouse click to the middle of the button. A disabled button ignores it, so a
    // step works only if the window has enabled that button.
    void click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
    // Replaces the contents of the boxes; an argument left out empties its box. setText also works
    // on a disabled box, so click Add first, or the test fills in boxes an operator could not
    // reach.
    void type(const QString& name, const QString& userName = {}, const QString& memoText = {})
    {
        login->setText(name);
        user->setText(userName);
        memo->setPlainText(memoText);
        // A new account is given its first password, typed twice.
        if (password->isEnabled()) {
            // The password box is enabled while an account is being added. addTwoSteps checks the
            // stored password against this same text, so change both together.
            password->setText("first-pw");
            password2->setText("first-pw");
        }
    }
    // Row and column count from 1, while QTableWidget counts from 0: cell(2, 1) reads item(1, 0).
    // A missing item reads as an empty text instead of crashing the test.
    QString cell(int row, int column) const
    {
        const QTableWidgetItem* item = grid->item(row - 1, column - 1);
        return item ? item->text() : QString();
    }
    // True when the window is neither adding nor editing: the grid can be used, the entry boxes
    // are locked and the buttons carry their normal captions. Whether Edit and Delete are enabled
    // is left out, because they are off even in this state when there are no accounts.
    bool browsing() const
    {
        return grid->isEnabled() && !login->isEnabled() && !user->isEnabled() &&
               !memo->isEnabled() && add->text() == "增  加" && edit->text() == "修  改" &&
               close->text() == "关  闭";
    }
};

// Counts the rows in the table and not in the grid, so a refused save is proved by the database
// itself.
int accounts()
{
    return queryValue("SELECT count(*) FROM Qel_ZuziZozoLoginUsers").toInt();
}
} // namespace

class TestUsers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init() and cleanup() around every test function, and around every data row of
    // a test that has a _data function. No test sees rows left by another.
    void init();
    void cleanup();

    void listsTheAccounts();
    void addTwoSteps();
    void addAsksForTheFirstPassword_data();
    void addAsksForTheFirstPassword();
    void enterSavesTheEntry();
    void addStoresOddNamesAsTyped_data();
    void addStoresOddNamesAsTyped();
    void addRefuses_data();
    void addRefuses();
    void cancelRestoresTheBoxes();
    void entryFrameStartsAnAddition();
    void editWithoutRenaming();
    void editRefusesAnotherAccountsName();
    void deleteAsksAndRefusesTheBuiltInAccount();
    void deleteAnotherAccount();
    void noAccountsAtAll();

private:
    TestAppFolder* m_app = nullptr;
};

void TestUsers::init()
{
    m_app = new TestAppFolder;
    QVERIFY(m_app->openDatabase());
}

// Runs after the test function has returned, so its local UserWindow is already destroyed when the
// folder goes.
void TestUsers::cleanup()
{
    delete m_app;
    m_app = nullptr;
}

void TestUsers::listsTheAccounts()
{
    // The code is computed with GetAsc, as for an account saved by the window, which addTwoSteps
    // finds again by GetAsc of its name.
    QVERIFY(execSql("INSERT INTO Qel_ZuziZozoLoginUsers (FLoginName, FLoginCode, FUserName, FMemo) "
                    "VALUES ('Li', ?, '李四', '财务')",
                    {GetAsc("Li")}));
    UserWindow w;
    QCOMPARE(w.window.windowTitle(), QString("用户管理"));
    QCOMPARE(w.grid->rowCount(), 2);
    QStringList headers;
    for (int c = 0; c < 4; ++c)
        headers << w.grid->horizontalHeaderItem(c)->text();
    QCOMPARE(headers, (QStringList{"登陆名称", "用户姓名", "说明", "FID"}));
    // The FID column is hidden from the operator but still filled, which is why cell(2, 4) can
    // read it below.
    QVERIFY(w.grid->isColumnHidden(3));
    QCOMPARE(w.cell(2, 1), QString("Li"));
    QCOMPARE(w.cell(2, 2), QString("李四"));
    QCOMPARE(w.cell(2, 3), QString("财务"));
    QCOMPARE(w.cell(2, 4), QString("2"));
    // The first row is shown; moving the current row shows that account.
    QCOMPARE(w.login->text(), QString("Admin"));
    QCOMPARE(w.id->text(), QString("1"));
    QVERIFY(w.edit->isEnabled() && w.remove->isEnabled());
    QVERIFY(w.browsing());
    // setCurrentCell counts from 0, so this is the second row, the one that cell(2, ...) reads.
    w.grid->setCurrentCell(1, 0);
    QCOMPARE(w.login->text(), QString("Li"));
    QCOMPARE(w.user->text(), QString("李四"));
    QCOMPARE(w.id->text(), QString("2"));
    QCOMPARE(w.add->palette().color(QPalette::Button), QColor(207, 203, 207));
    QCOMPARE(w.window.findChild<QGroupBox*>("FrameInput")->title(), QString("用户信息录入"));
    QCOMPARE(w.window.findChild<QGroupBox*>("FrameList")->title(), QString("用户信息列表"));
}

void TestUsers::addTwoSteps()
{
    // Declared before the window and therefore destroyed after it, so it is there for as long as
    // the window can show a message.
    RecordingMessageBoxes boxes;
    UserWindow w;
    w.click(w.add);
    QCOMPARE(w.add->text(), QString("保  存"));
    QCOMPARE(w.close->text(), QString("取  消"));
    QVERIFY(!w.edit->isEnabled() && !w.remove->isEnabled() && !w.grid->isEnabled());
    QVERIFY(w.login->isEnabled() && w.user->isEnabled() && w.memo->isEnabled());
    QVERIFY(w.login->text().isEmpty() && w.id->text().isEmpty());

    w.type("Wang", "王五", "第一行\n第二行");
    w.click(w.add);
    QCOMPARE(boxes.texts(), QStringList{"填加成功"});
    QCOMPARE(boxes.last().caption, QString("提示"));
    QVERIFY(w.browsing());
    QCOMPARE(w.grid->rowCount(), 2);
    // The new account becomes the current row: index 1 is the second row, and the id box must
    // agree with that row's hidden FID.
    QCOMPARE(w.grid->currentRow(), 1);
    QCOMPARE(w.cell(2, 1), QString("Wang"));
    QCOMPARE(w.id->text(), w.cell(2, 4));
    QVERIFY(w.edit->isEnabled() && w.remove->isEnabled());
    // Finding the row by GetAsc("Wang") also proves that the save stored the matching code. The
    // memo must come back with its line break.
    QCOMPARE(queryValue("SELECT FMemo FROM Qel_ZuziZozoLoginUsers WHERE FLoginCode = ?",
                        {GetAsc("Wang")})
                 .toString(),
             QString("第一行\n第二行"));
    // Checked with PasswordVerifier and not by comparing texts, so the test does not depend on the
    // form in which the password is stored.
    QVERIFY(PasswordVerifier::CheckPassword(
        "first-pw",
        queryValue("SELECT FLoginPwd FROM Qel_ZuziZozoLoginUsers WHERE FLoginName = 'Wang'")
            .toString()));
    QVERIFY(!w.password->isEnabled() && w.password->text().isEmpty());
}

void TestUsers::addAsksForTheFirstPassword_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<QString>("message");
    QTest::newRow("none") << ""
                          << ""
                          << "请为新用户设置初始密码！";
    QTest::newRow("typed differently") << "abc123"
                                       << "abc124"
                                       << "两次密码输入不一致,请重新输入";
}

void TestUsers::addAsksForTheFirstPassword()
{
    QFETCH(QString, password);
    QFETCH(QString, confirmation);
    QFETCH(QString, message);
    RecordingMessageBoxes boxes;
    UserWindow w;
    w.click(w.add);
    w.type("Wang", "王五");
    // Must come after type(), which has just put the same valid password in both boxes. These
    // texts replace it, so the passwords are the only thing wrong with the entry.
    w.password->setText(password);
    w.password2->setText(confirmation);
    w.click(w.add);
    QCOMPARE(boxes.texts(), QStringList{message});
    QCOMPARE(accounts(), 1);
    QVERIFY(w.password->isEnabled()); // still adding: the operator types it again
}

void TestUsers::enterSavesTheEntry()
{
    RecordingMessageBoxes boxes;
    UserWindow w;
    w.click(w.add);
    w.type("Wang", "王五");
    // Return in the repeated password saves, with no click on the button. The edit below uses
    // Key_Enter, the keypad key, so both keys are covered.
    QTest::keyClick(w.password2, Qt::Key_Return);
    QCOMPARE(boxes.texts(), QStringList{"填加成功"});
    QCOMPARE(accounts(), 2);
    QVERIFY(w.browsing());
    // Editing: Enter in the user name saves the change.
    w.click(w.edit);
    w.user->setText("王五五");
    QTest::keyClick(w.user, Qt::Key_Enter);
    QVERIFY(w.browsing());
    QCOMPARE(queryValue("SELECT FUserName FROM Qel_ZuziZozoLoginUsers WHERE FLoginName = 'Wang'")
                 .toString(),
             QString("王五五"));
}

// Names that must be stored unchanged. "admin" is accepted beside Admin, so the duplicate check
// tells case apart; quotes, % and _ have a meaning in SQL; the non-BMP name has two characters but
// three UTF-16 units. 100 characters is the longest accepted length, as addRefuses shows for 101.
void TestUsers::addStoresOddNamesAsTyped_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("leading blanks") << "  Zhao";
    QTest::newRow("differs from Admin in case") << "admin";
    QTest::newRow("quotes") << "O'Neil \"x\"";
    QTest::newRow("percent") << "50%_off";
    QTest::newRow("non-BMP") << QString::fromUtf8("𠀋王");
    QTest::newRow("100 characters") << QString(100, 'z');
}

void TestUsers::addStoresOddNamesAsTyped()
{
    QFETCH(QString, name);
    RecordingMessageBoxes boxes;
    UserWindow w;
    w.click(w.add);
    w.type(name);
    w.click(w.add);
    QCOMPARE(boxes.texts(), QStringList{"填加成功"});
    QCOMPARE(queryValue("SELECT FLoginName FROM Qel_ZuziZozoLoginUsers WHERE FLoginCode = ?",
                        {GetAsc(name)})
                 .toString(),
             name);
    QCOMPARE(w.cell(2, 1), name);
    QCOMPARE(accounts(), 2);
}

void TestUsers::addRefuses_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("caption");
    QTest::newRow("empty") << "" << kBlank << "提示";
    // Blanks alone count as no name, yet addStoresOddNamesAsTyped keeps leading blanks in front of
    // a real name.
    QTest::newRow("blanks only") << "   " << kBlank << "提示";
    QTest::newRow("existing") << "Admin" << kDuplicate << "提示";
    QTest::newRow("101 characters") << QString(101, 'z') << "GetAsc过程出错！"
                                    << "错误提示";
}

void TestUsers::addRefuses()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    QFETCH(QString, caption);
    RecordingMessageBoxes boxes;
    UserWindow w;
    w.click(w.add);
    // type() also fills in two equal passwords, so only the name can cause the refusal.
    w.type(name);
    w.click(w.add);
    QCOMPARE(boxes.texts(), QStringList{message});
    QCOMPARE(boxes.last().caption, caption);
    QCOMPARE(w.add->text(), QString("保  存")); // still adding
    QCOMPARE(w.window.focusWidget(), w.login);
    QCOMPARE(accounts(), 1);
}

void TestUsers::cancelRestoresTheBoxes()
{
    UserWindow w;
    w.click(w.add);
    w.type("Half", "typed");
    // While adding, this button cancels: the window stays open and shows the current account
    // again. The second click below, made while browsing, closes it.
    w.click(w.close);
    QVERIFY(w.window.isVisible());
    QVERIFY(w.browsing());
    QCOMPARE(w.login->text(), QString("Admin"));
    QCOMPARE(w.user->text(), QString("系统管理员"));
    QCOMPARE(w.id->text(), QString("1"));
    QVERIFY(w.edit->isEnabled());
    QCOMPARE(accounts(), 1);
    w.click(w.close);
    QVERIFY(!w.window.isVisible());
}

void TestUsers::entryFrameStartsAnAddition()
{
    UserWindow w;
    QTest::mouseClick(w.window.findChild<QGroupBox*>("FrameInput"), Qt::LeftButton, {},
                      QPoint(5, 5));
    QCOMPARE(w.add->text(), QString("保  存"));
    QVERIFY(w.login->isEnabled());
    // A second press while adding changes nothing.
    w.login->setText("kept");
    QTest::mouseClick(w.window.findChild<QGroupBox*>("FrameInput"), Qt::LeftButton, {},
                      QPoint(5, 5));
    QCOMPARE(w.login->text(), QString("kept"));
}

void TestUsers::editWithoutRenaming()
{
    RecordingMessageBoxes boxes;
    UserWindow w;
    w.click(w.edit);
    QCOMPARE(w.edit->text(), QString("保  存"));
    QVERIFY(!w.grid->isEnabled() && !w.add->isEnabled() && !w.remove->isEnabled());
    QVERIFY(w.login->isEnabled());
    // The login name stays Admin. That name is in the table already, but in this account's own
    // row, so it must not be refused as a duplicate.
    w.user->setText("管理员 O'Hara");
    w.click(w.edit);
    QCOMPARE(boxes.texts(), QStringList{"修改成功!"});
    QCOMPARE(boxes.last().caption, QString("提示"));
    QVERIFY(w.browsing());
    QVERIFY(w.add->isEnabled() && w.remove->isEnabled());
    QCOMPARE(w.cell(1, 2), QString("管理员 O'Hara"));
    QCOMPARE(queryValue("SELECT FUserName FROM Qel_ZuziZozoLoginUsers WHERE FID = 1").toString(),
             QString("管理员 O'Hara"));

    // Renaming the built-in account recomputes its code.
    boxes.clear();
    w.click(w.edit);
    w.login->setText("Boss");
    w.click(w.edit);
    QCOMPARE(boxes.texts(), QStringList{"修改成功!"});
    QCOMPARE(queryValue("SELECT FLoginCode FROM Qel_ZuziZozoLoginUsers WHERE FID = 1").toString(),
             GetAsc("Boss"));
    QCOMPARE(w.cell(1, 1), QString("Boss"));
}

void TestUsers::editRefusesAnotherAccountsName()
{
    QVERIFY(execSql("INSERT INTO Qel_ZuziZozoLoginUsers (FLoginName, FLoginCode) VALUES ('Li', ?)",
                    {GetAsc("Li")}));
    RecordingMessageBoxes boxes;
    UserWindow w;
    w.grid->setCurrentCell(1, 0);
    w.click(w.edit);
    w.login->setText("Admin");
    // Both saves are refused in turn, and the window stays in editing after each, so the name can
    // be corrected and saved again.
    w.click(w.edit);
    w.login->setText(" ");
    w.click(w.edit);
    QCOMPARE(boxes.texts(), (QStringList{kDuplicate, kBlank}));
    QCOMPARE(w.edit->text(), QString("保  存"));
    QCOMPARE(queryValue("SELECT FLoginName FROM Qel_ZuziZozoLoginUsers WHERE FID = 2").toString(),
             QString("Li"));
    // Closing while editing saves nothing.
    w.click(w.close);
    QVERIFY(!w.window.isVisible());
    QCOMPARE(queryValue("SELECT FLoginName FROM Qel_ZuziZozoLoginUsers WHERE FID = 2").toString(),
             QString("Li"));
}

void TestUsers::deleteAsksAndRefusesTheBuiltInAccount()
{
    RecordingMessageBoxes boxes;
    UserWindow w;
    // One scripted No: the question appears and nothing follows it. On the second click the
    // question goes through, and only then comes the refusal for the built-in account.
    boxes.answers = {MsgAnswer::No};
    w.click(w.remove);
    QCOMPARE(boxes.texts(), QStringList{"是否要删除当前行用户记录!"});
    QCOMPARE(boxes.last().caption, QString("询问"));
    QCOMPARE(boxes.last().icon, MsgIcon::Question);
    QCOMPARE(boxes.last().buttons, MsgButtons::YesNo);
    boxes.clear();
    w.click(w.remove);
    QCOMPARE(boxes.texts(), (QStringList{"是否要删除当前行用户记录!",
                                         "系统内设帐号不能删除，只能对其修改或添加新的用户!"}));
    QCOMPARE(boxes.last().caption, QString("鹭岚软件提示"));
    QCOMPARE(accounts(), 1);
    QCOMPARE(w.grid->rowCount(), 1);
}

void TestUsers::deleteAnotherAccount()
{
    for (const char* name : {"Li", "Wu"})
        QVERIFY(execSql("INSERT INTO Qel_ZuziZozoLoginUsers (FLoginName, FLoginCode) VALUES (?, ?)",
                        {QString(name), GetAsc(name)}));
    // The logged-in account may go too.
    QVERIFY(execSql("UPDATE Qel_ZuziZozoLoginUsers SET FIsManager = 1 WHERE FLoginName = 'Li'"));
    RecordingMessageBoxes boxes;
    UserWindow w;
    w.grid->setCurrentCell(1, 0);
    // No answer is scripted here, and the question then counts as answered with yes.
    w.click(w.remove);
    QCOMPARE(boxes.texts(), (QStringList{"是否要删除当前行用户记录!", "删除记录成功!"}));
    QCOMPARE(boxes.last().caption, QString("提示"));
    QCOMPARE(w.grid->rowCount(), 2);
    QCOMPARE(w.cell(2, 1), QString("Wu"));
    // Does not fix which row becomes current after the deletion, only that the box shows that row.
    // currentRow() counts from 0 and cell() from 1, hence the + 1.
    QCOMPARE(w.login->text(), w.cell(w.grid->currentRow() + 1, 1));
    QCOMPARE(
        queryValue("SELECT count(*) FROM Qel_ZuziZozoLoginUsers WHERE FLoginName = 'Li'").toInt(),
        0);
}

void TestUsers::noAccountsAtAll()
{
    QVERIFY(execSql("DELETE FROM Qel_ZuziZozoLoginUsers"));
    RecordingMessageBoxes boxes;
    UserWindow w;
    QCOMPARE(w.grid->rowCount(), 0);
    QVERIFY(!w.edit->isEnabled() && !w.remove->isEnabled());
    QVERIFY(boxes.shown.isEmpty());
    // The first account can be added again.
    w.click(w.add);
    // Admin is no duplicate here, since the table was emptied before the window was built.
    w.type("Admin");
    w.click(w.add);
    QCOMPARE(boxes.texts(), QStringList{"填加成功"});
    QCOMPARE(w.grid->rowCount(), 1);
}

// Supplies main() with a QApplication, which widgets need. The .moc file has to be included below
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestUsers)
#include "test_users.moc"
