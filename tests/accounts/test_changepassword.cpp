/*
 * Works the password window as an operator would and checks three results: the message shown, the
 * stored column and whether a login then succeeds. Each test gets its own application folder and
 * database from init, with account 1 ("Admin") as the current operator and no password stored.
 * Message boxes are recorded, so the recorder is created before the action that may raise one.
 */
#include "5-settings/CommonVar.h"
#include "6-accounts/GetAsc.h"
#include "6-accounts/LoginCheck.h"
#include "6-accounts/PasswordVerifier.h"
#include "6-accounts/ui/FrmChgPwd.h"
#include "support/TestAppFolder.h"
#include "support/TestServices.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {
const QString kMismatch = QStringLiteral("两次密码输入不一致,请重新输入");
const QString kWrongOld = QStringLiteral("旧密码输入不正确,请重新输入!");
const QString kChanged = QStringLiteral("密码修改成功！");

// The window must stay the first member: members are initialised in declaration order, and the box
// pointers are looked up in it.
struct ChangeWindow
{
    FrmChgPwd window;
    QLineEdit* oldBox = window.findChild<QLineEdit*>("TxtOldPwd");
    QLineEdit* newBox = window.findChild<QLineEdit*>("TxtNewPwd");
    QLineEdit* repeat = window.findChild<QLineEdit*>("TxtRePwd");

    ChangeWindow() { window.show(); }
    // Fills the boxes directly and clicks the button, so no key handling is involved;
    // enterKeysWalkTheBoxes covers that path.
    void change(const QString& oldPassword, const QString& newPassword, const QString& again)
    {
        oldBox->setText(oldPassword);
        newBox->setText(newPassword);
        repeat->setText(again);
        QTest::mouseClick(window.findChild<QPushButton*>("CmdOk"), Qt::LeftButton);
    }
};

// A NULL column and an empty one both come back as an empty string, which the tests read as "no
// password".
QString storedPassword()
{
    return queryValue("SELECT FLoginPwd FROM Qel_ZuziZozoLoginUsers WHERE FID = 1").toString();
}

// A failing QVERIFY returns from this helper, not from the test that called it: the test is marked
// as failed but runs on.
void setStoredPassword(const QString& value)
{
    QVERIFY(execSql("UPDATE Qel_ZuziZozoLoginUsers SET FLoginPwd = ? WHERE FID = 1", {value}));
}

// False covers every outcome but Accepted. Tests that care about the reason compare the outcome
// themselves.
bool logsIn(const QString& password)
{
    return LoginCheck::attempt("Admin", password).outcome == LoginCheck::Outcome::Accepted;
}
} // namespace

class TestChangePassword : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void windowShowsTheLoggedInOperator();
    void setFirstPasswordThenLoginUsesIt();
    void refusals_data();
    void refusals();
    void emptyNewPasswordsRemoveThePassword();
    void legacyPasswordIsReplacedByAHash();
    void enterKeysWalkTheBoxes();
    void cancelStoresNothing();
    void deletedLoggedInAccountShowsTheOperator();

private:
    TestAppFolder* m_app = nullptr;
};

// The database has to be open before the UPDATE. The manager flag is set in the table, while the
// operator record in memory keeps isManager false.
void TestChangePassword::init()
{
    m_app = new TestAppFolder;
    QVERIFY(m_app->openDatabase());
    CommonVar::CurrentOperator() = {1, "Admin", "系统管理员", false};
    QVERIFY(execSql("UPDATE Qel_ZuziZozoLoginUsers SET FIsManager = 1 WHERE FID = 1"));
}

void TestChangePassword::cleanup()
{
    delete m_app;
    m_app = nullptr;
}

void TestChangePassword::windowShowsTheLoggedInOperator()
{
    ChangeWindow w;
    QCOMPARE(w.window.windowTitle(), QString("修改"));
    auto* op = w.window.findChild<QLineEdit*>("Creater");
    QCOMPARE(op->text(), QString("Admin"));
    QVERIFY(!op->isEnabled());
    for (QLineEdit* box : {w.oldBox, w.newBox, w.repeat})
        QCOMPARE(box->echoMode(), QLineEdit::Password);
    QCOMPARE(w.window.findChild<QPushButton*>("CmdOk")->text(), QString("修  改"));
    QCOMPARE(w.window.findChild<QPushButton*>("CmdCancel")->text(), QString("取  消"));
}

// The account starts without a password, so an empty old box is correct.
void TestChangePassword::setFirstPasswordThenLoginUsesIt()
{
    RecordingMessageBoxes boxes;
    ChangeWindow w;
    // Long and not plain ASCII: three Chinese characters, one emoji and 990 letters make 995
    // UTF-16 units but 1003 bytes in UTF-8. A cut or a lossy conversion on one side would make the
    // login below fail.
    const QString password = QString::fromUtf8("新密码😀") + QString(990, 'p');
    w.change("", password, password);
    QCOMPARE(boxes.texts(), QStringList{kChanged});
    QCOMPARE(boxes.last().caption, QString("提示"));
    QVERIFY(!w.window.isVisible());
    // The leading "$" marks a hash; the typed text would begin with its first Chinese character.
    QVERIFY(storedPassword().startsWith('$'));
    QVERIFY(logsIn(password));
    QVERIFY(!logsIn(""));
}

void TestChangePassword::refusals_data()
{
    QTest::addColumn<bool>("hasPassword");
    QTest::addColumn<QString>("oldPassword");
    QTest::addColumn<QString>("newPassword");
    QTest::addColumn<QString>("again");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("caption");
    // The empty old password is right here, so the refusal can come only from the case-sensitive
    // comparison of the two new ones.
    QTest::newRow("confirmation differs in case") << false << ""
                                                  << "Secret"
                                                  << "secret" << kMismatch << "提示";
    QTest::newRow("old typed, account has none") << false << "anything"
                                                 << "new"
                                                 << "new" << kWrongOld << "登陆提示";
    QTest::newRow("wrong old password") << true << "wrong"
                                        << "new"
                                        << "new" << kWrongOld << "登陆提示";
    // The two new boxes agree, both being empty, so the old password is all that can stop this.
    // Without that check a blank form would remove the password.
    QTest::newRow("old left empty") << true << ""
                                    << ""
                                    << "" << kWrongOld << "登陆提示";
}

void TestChangePassword::refusals()
{
    QFETCH(bool, hasPassword);
    QFETCH(QString, oldPassword);
    QFETCH(QString, newPassword);
    QFETCH(QString, again);
    QFETCH(QString, message);
    QFETCH(QString, caption);
    // Static, so the rows that need a password share one hash. Comparing the column with that same
    // string at the end shows that the refusal wrote nothing.
    static const QString hash = PasswordVerifier::HashPassword("right");
    setStoredPassword(hasPassword ? hash : QString());
    RecordingMessageBoxes boxes;
    ChangeWindow w;
    w.change(oldPassword, newPassword, again);
    QCOMPARE(boxes.texts(), QStringList{message});
    QCOMPARE(boxes.last().caption, caption);
    QVERIFY(w.window.isVisible());
    QCOMPARE(storedPassword(), hasPassword ? hash : QString());
    // Focus is checked for a wrong old password; the mismatch row makes no statement about it.
    if (message == kWrongOld)
        QCOMPARE(w.window.focusWidget(), w.oldBox);
}

// An empty new pair stores an empty column, not the hash of an empty string. The former password
// is then refused as PasswordNotExpected, not as WrongPassword, because the account has none.
void TestChangePassword::emptyNewPasswordsRemoveThePassword()
{
    setStoredPassword(PasswordVerifier::HashPassword("right"));
    RecordingMessageBoxes boxes;
    ChangeWindow w;
    w.change("right", "", "");
    QCOMPARE(boxes.texts(), QStringList{kChanged});
    QCOMPARE(storedPassword(), QString());
    QVERIFY(logsIn(""));
    QCOMPARE(LoginCheck::attempt("Admin", "right").outcome,
             LoginCheck::Outcome::PasswordNotExpected);
}

void TestChangePassword::legacyPasswordIsReplacedByAHash()
{
    // Puts the GetAsc form in the column in place of a hash. The window must still accept "old"
    // against it, and the change must leave a hash behind.
    setStoredPassword(GetAsc("old"));
    RecordingMessageBoxes boxes;
    ChangeWindow w;
    w.change("old", "newer", "newer");
    QCOMPARE(boxes.texts(), QStringList{kChanged});
    QVERIFY(storedPassword().startsWith('$'));
    QVERIFY(logsIn("newer"));
    QCOMPARE(LoginCheck::attempt("Admin", "old").outcome, LoginCheck::Outcome::WrongPassword);
}

// Enter moves from the old box to the new one and on to the repeat box without a message; in the
// last box it submits. "abc" against "abd" makes that visible, since the mismatch message can
// appear only if the form was really checked. Both the main Return key and the keypad's Enter are
// used.
void TestChangePassword::enterKeysWalkTheBoxes()
{
    RecordingMessageBoxes boxes;
    ChangeWindow w;
    w.oldBox->setText("");
    QTest::keyClick(w.oldBox, Qt::Key_Return);
    QCOMPARE(w.window.focusWidget(), w.newBox);
    QTest::keyClicks(w.newBox, "abc");
    QTest::keyClick(w.newBox, Qt::Key_Return);
    QCOMPARE(w.window.focusWidget(), w.repeat);
    QVERIFY(boxes.shown.isEmpty());
    QTest::keyClicks(w.repeat, "abd");
    QTest::keyClick(w.repeat, Qt::Key_Enter);
    QCOMPARE(boxes.texts(), QStringList{kMismatch});
}

void TestChangePassword::cancelStoresNothing()
{
    RecordingMessageBoxes boxes;
    ChangeWindow w;
    // These entries would be accepted by the other button: no old password is stored and the new
    // pair agrees. An empty column therefore shows that cancelling prevented the change.
    w.oldBox->setText("");
    w.newBox->setText("x");
    w.repeat->setText("x");
    QTest::mouseClick(w.window.findChild<QPushButton*>("CmdCancel"), Qt::LeftButton);
    QVERIFY(!w.window.isVisible());
    QVERIFY(boxes.shown.isEmpty());
    QCOMPARE(storedPassword(), QString());
}

void TestChangePassword::deletedLoggedInAccountShowsTheOperator()
{
    QVERIFY(execSql("INSERT INTO Qel_ZuziZozoLoginUsers (FLoginName, FLoginCode) VALUES ('Li', ?)",
                    {GetAsc("Li")}));
    // The database assigns the number, so it is read back for the operator record and the DELETE.
    const int fid =
        queryValue("SELECT FID FROM Qel_ZuziZozoLoginUsers WHERE FLoginName = 'Li'").toInt();
    CommonVar::CurrentOperator() = {fid, "Li", "", false};
    QVERIFY(execSql("UPDATE Qel_ZuziZozoLoginUsers SET FIsManager = 0"));
    QVERIFY(execSql("DELETE FROM Qel_ZuziZozoLoginUsers WHERE FID = ?", {fid}));
    // The row is already gone when the window opens, so the name "Li" must come from the current
    // operator in memory, not from the table.
    RecordingMessageBoxes boxes;
    ChangeWindow w;
    QCOMPARE(w.window.findChild<QLineEdit*>("Creater")->text(), QString("Li"));
    // The account is gone: nothing happens and nothing is stored.
    w.change("", "x", "x");
    QVERIFY(boxes.shown.isEmpty());
    QVERIFY(w.window.isVisible());
    // Reads account 1, showing that the new password did not land on the remaining account
    // instead.
    QCOMPARE(storedPassword(), QString());
}

QTEST_MAIN(TestChangePassword)
#include "test_changepassword.moc"
