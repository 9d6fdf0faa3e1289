/*
 * Drives the login window with key presses and mouse clicks on a test database and checks the
 * messages, the operator taken, the marks in the account table and whether the program asks to
 * exit. init gives each test a new application folder and a fixed date, and cleanup takes both
 * away. LoginWindow ties a window to its navigator and its two input fields, while
 * RecordingMessageBoxes collects the messages for comparing. The current operator, the exit
 * request and the database connection are global, so they outlast a single window. The earlier
 * tests call the text, password, date and shape functions directly, with no window.
 */
#include "1-platform/Clock.h"
#include "2-db/Database.h"
#include "4-widgets/LoadedWindows.h"
#include "5-settings/CommonVar.h"
#include "6-accounts/GetAsc.h"
#include "6-accounts/PasswordVerifier.h"
#include "7-app/DateText.h"
#include "7-app/WindowShape.h"
#include "7-app/ui/FrmLogin.h"
#include "7-app/ui/FrmMain.h"
#include "7-app/ui/Navigator.h"
#include "7-app/ui/ProgramExit.h"
#include "support/EnvelopeData.h"
#include "support/ModalDialogs.h"
#include "support/TestAppFolder.h"
#include "support/TestServices.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {
// Expected when no account matches, be it an unknown code or an empty table. The texts are
// compared letter for letter, so they must change together with the program's.
const QString kNoAccount =
    QStringLiteral("软件默认登录名为Admin，密码为空，请选择用户名为Admin后直接点击确定进入软件！"
                   "建议首次使用后在软件用户管理里设置登录密码！");
// Expected when something is typed for an account that has no password; the name was found, so
// this text does not ask to choose Admin.
const QString kNotExpected =
    QStringLiteral("软件默认登录名为Admin，密码为空，请直接点击确定进入软件！"
                   "建议首次使用后在软件用户管理里设置登录密码！");
const QString kWrong = QStringLiteral("登陆密码输入不正确,请重新输入!");

// storedPassword goes in as it is: a hash, an old GetAsc code, or empty for no password. A name
// that cannot be encoded gets an empty login code. A QVERIFY that fails here leaves only this
// helper; the test is marked as failed but runs on.
void addAccount(const QString& name, const QString& storedPassword)
{
    QVERIFY(execSql("INSERT INTO Qel_ZuziZozoLoginUsers (FLoginName, FLoginCode, FLoginPwd, "
                    "FUserName) VALUES (?, ?, ?, ?)",
                    {name, LoginCode::encode(name).value_or(QString()), storedPassword, name}));
}

// One login window, shown, with the name chosen and the password typed.
struct LoginWindow
{
    // Declared before the window, which holds on to it by reference: members are destroyed in
    // reverse order, so the navigator goes last.
    Navigator navigator;
    FrmLogin window{navigator};
    // Found by object name, so a widget renamed in the window makes these pointers null.
    QComboBox* user = window.findChild<QComboBox*>("CmbUser");
    QLineEdit* password = window.findChild<QLineEdit*>("TxtPwd");

    // Accounts and a RecordingMessageBoxes have to be in place before this object is made, since
    // the window reads its list and may show a message while it opens.
    LoginWindow() { window.show(); }
    // Deletes the main window that a successful login opened. The body runs before the members are
    // destroyed, so the login window can still be asked for it.
    ~LoginWindow()
    {
        if (FrmMain* main = window.mainWindow())
            delete main;
    }
    // Matches the name with its case, since ADMIN and Admin can both be in the list. The result
    // says only that a main window exists now; after one success it would be true again whatever
    // was typed.
    bool attempt(const QString& name, const QString& typed)
    {
        user->setCurrentIndex(user->findText(name, Qt::MatchFixedString | Qt::MatchCaseSensitive));
        password->setText(typed);
        QTest::mouseClick(window.findChild<QPushButton*>("CmdLogin"), Qt::LeftButton);
        return window.mainWindow() != nullptr;
    }
};
} // namespace

// QtTest runs init and cleanup around every data row too, so an account added for one row is not
// there for the next.
class TestLogin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void getAsc_data();
    void getAsc();
    void getAscTooLongGivesNothing();
    void passwordHashRoundTrip_data();
    void passwordHashRoundTrip();
    void legacyFormIsComparedExactly();
    void dateText_data();
    void dateText();
    void shapeLeavesOutKeyColourAndEdges();

    void newDatabaseLogsInWithEnterTwice();
    void windowTextsAndShape();
    void refusedAttempts_data();
    void refusedAttempts();
    void twoAccountsHideTheHint();
    void operatorsTakeTurnsAtOneDesk();
    void legacyPasswordIsUpgradedAndStillAccepted();
    void oddLoginNamesWork_data();
    void oddLoginNamesWork();
    void overlongNameFindsNoAccount();
    void emptyAccountTable();
    void cancelAtStartEndsTheProgram();
    void cancelLaterOnlyCloses();

private:
    // A pointer, because the folder is replaced between tests while the test object stays.
    TestAppFolder* m_app = nullptr;
};

void TestLogin::init()
{
    m_app = new TestAppFolder;
    QVERIFY(m_app->openDatabase());
    // A Monday; newDatabaseLogsInWithEnterTwice expects this very day in the status bar.
    Clock::setFixed(QDateTime(QDate(2021, 5, 3), QTime(9, 30)));
}

// Runs after a failed test as well, so the fixed clock and the folder do not carry over to the
// next one.
void TestLogin::cleanup()
{
    Clock::useSystem();
    delete m_app;
    m_app = nullptr;
}

// A code is the text's UTF-16 units, each as four upper-case hex digits with the low byte first: A
// is 0041 and gives 4100, 张 is 5F20 and gives 205F.
void TestLogin::getAsc_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("code");
    QTest::newRow("Admin") << "Admin"
                           << "410064006D0069006E00";
    QTest::newRow("Chinese") << "张三"
                             << "205F094E";
    QTest::newRow("empty") << ""
                           << "";
    // Both bytes, 01 and 0A, need their leading zero; without it the code would shrink to 1A.
    QTest::newRow("low byte below 16") << QString(QChar(0x0A01)) << "010A";
    // One character but two units, the surrogates D83D and DE00, so the code has eight digits.
    QTest::newRow("non-BMP") << QString::fromUtf8("😀") << "3DD800DE";
    QTest::newRow("quote and percent") << "'%"
                                       << "27002500";
    // The longest text that still gets a code: 100 units make 400 digits.
    QTest::newRow("100 code units") << QString(100, 'a') << QString("6100").repeated(100);
}

void TestLogin::getAsc()
{
    QFETCH(QString, text);
    QFETCH(QString, code);
    RecordingMessageBoxes boxes;
    QCOMPARE(GetAsc(text, true), code);
    // With false as the second argument no code comes back for any of these rows.
    QCOMPARE(GetAsc(text, false), QString());
    QVERIFY(boxes.shown.isEmpty());
}

void TestLogin::getAscTooLongGivesNothing()
{
    RecordingMessageBoxes boxes;
    // One unit past the limit. The default of the second argument acts like true, as the 50 pairs
    // below do get a code.
    QCOMPARE(GetAsc(QString(101, 'a')), QString());
    QVERIFY(boxes.shown.isEmpty()); // the login window tells the operator
    // 50 surrogate pairs are exactly 100 code units; one more is too long.
    QCOMPARE(GetAsc(QString::fromUtf8("😀").repeated(50)).size(), 400);
    QCOMPARE(GetAsc(QString::fromUtf8("😀").repeated(50) + "a"), QString());
}

void TestLogin::passwordHashRoundTrip_data()
{
    QTest::addColumn<QString>("password");
    QTest::newRow("Chinese and non-BMP") << QString::fromUtf8("密码😀ü");
    QTest::newRow("1000 characters") << QString(1000, QChar(0x4E2D));
    QTest::newRow("SQL-looking") << "' OR '1'='1' --%";
}

void TestLogin::passwordHashRoundTrip()
{
    QFETCH(QString, password);
    const QString stored = PasswordVerifier::HashPassword(password);
    // An old code consists of hex digits alone, so a leading $ tells the two stored forms apart.
    QVERIFY(stored.startsWith('$'));
    QVERIFY(!PasswordVerifier::isLegacy(stored));
    // The hash must not carry the reversible code. left(100) matters for the row of 1000
    // characters: GetAsc gives an empty string for a longer text, and every string contains that,
    // so the check would fail wrongly.
    QVERIFY(!stored.contains(GetAsc(password.left(100))));
    QVERIFY(PasswordVerifier::CheckPassword(password, stored));
    // A trailing blank is part of the password and is not trimmed away.
    QVERIFY(!PasswordVerifier::CheckPassword(password + " ", stored));
    QVERIFY(!PasswordVerifier::CheckPassword(QString(), stored));
}

void TestLogin::legacyFormIsComparedExactly()
{
    // The dash and the Z put letters into the code, 2D00 and 5A00. That is what makes the toLower
    // check below tell something, as a code of digits alone would not change.
    const QString legacy = GetAsc("secret-Z");
    QVERIFY(PasswordVerifier::isLegacy(legacy));
    QVERIFY(PasswordVerifier::CheckPassword("secret-Z", legacy));
    // S is 5300 and s is 7300, so a difference in case shows in the code.
    QVERIFY(!PasswordVerifier::CheckPassword("Secret-Z", legacy));
    QVERIFY(!PasswordVerifier::CheckPassword("secret-", legacy));
    QVERIFY(!PasswordVerifier::CheckPassword("secret-Z", legacy.toLower()));
    // Too long for the old form: refused without GetAsc's message.
    RecordingMessageBoxes boxes;
    QVERIFY(!PasswordVerifier::CheckPassword(QString(1000, 'x'), legacy));
    QVERIFY(boxes.shown.isEmpty());
    // Nothing typed against nothing stored is refused here, although the login window lets an
    // account without a password in when the field is empty.
    QVERIFY(!PasswordVerifier::CheckPassword(QString(), QString()));
}

// Month and day carry no leading zero. QDate counts Sunday as day 7 while the text needs 日, hence
// a row for it.
void TestLogin::dateText_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("text");
    QTest::newRow("Monday") << QDate(2021, 5, 3) << "当前日期：2021年5月3日 星期一";
    QTest::newRow("Sunday") << QDate(2023, 12, 31) << "当前日期：2023年12月31日 星期日";
    QTest::newRow("Saturday") << QDate(2024, 2, 10) << "当前日期：2024年2月10日 星期六";
}

void TestLogin::dateText()
{
    QFETCH(QDate, date);
    QFETCH(QString, text);
    QCOMPARE(DateText(date), text);
}

// The picture is 6 wide and 5 high, white with two red points. White points in row 0 and column 0
// are outside as well, so the first row and column are cut whatever their colour.
void TestLogin::shapeLeavesOutKeyColourAndEdges()
{
    QImage image(6, 5, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setPixel(3, 2, qRgb(255, 0, 0));
    image.setPixel(4, 4, qRgb(255, 0, 0));
    const QRegion region = ShapeRegionByColour(image, qRgb(255, 0, 0));
    QVERIFY(!region.contains(QPoint(0, 0)));
    QVERIFY(!region.contains(QPoint(0, 3)));
    QVERIFY(!region.contains(QPoint(3, 0)));
    QVERIFY(!region.contains(QPoint(3, 2)));
    QVERIFY(!region.contains(QPoint(4, 4)));
    QVERIFY(region.contains(QPoint(3, 1)));
    QVERIFY(region.contains(QPoint(3, 3)));
    // The last column and row belong to the region; it is the red of (4, 4), not its place on the
    // bottom edge, that leaves that point out.
    QVERIFY(region.contains(QPoint(5, 4)));
    QVERIFY(region.contains(QPoint(1, 1)));
}

void TestLogin::newDatabaseLogsInWithEnterTwice()
{
    RecordingMessageBoxes boxes;
    LoginWindow login;
    // The hint shows because Admin is the only account of a new database.
    QVERIFY(login.window.findChild<QLabel*>("Label5")->isVisible());
    QCOMPARE(login.user->currentText(), QString("Admin"));
    QCOMPARE(markedAccounts(), 0);

    // Enter in the name field only moves on to the password; the second Enter logs in.
    QTest::keyClick(login.user, Qt::Key_Return);
    QCOMPARE(login.window.focusWidget(), login.password);
    QVERIFY(!login.window.mainWindow());
    QTest::keyClick(login.password, Qt::Key_Return);
    QVERIFY2(boxes.shown.isEmpty(), qPrintable(boxes.texts().join('|')));

    FrmMain* main = login.window.mainWindow();
    QVERIFY(main);
    QVERIFY(main->isVisible());
    QVERIFY(!login.window.isVisible());
    QCOMPARE(main->findChild<QLabel*>("StatusPanel2")->text(),
             QString("当前日期：2021年5月3日 星期一"));
    QCOMPARE(CommonVar::CurrentOperator().FID, 1);
    QCOMPARE(CommonVar::CurrentOperator().loginName, QString("Admin"));
    QCOMPARE(CommonVar::CurrentOperator().userName, QString("系统管理员"));
    QVERIFY(!CommonVar::CurrentOperator().isManager); // as read before the mark
    QCOMPARE(markedAccounts(), 1);

    // Closing the main window ends the program and leaves nobody marked.
    main->close();
    QVERIFY(ProgramExit::exitRequested());
    QVERIFY(!Database::isOpen());
    // Closing the main window has closed the database, so it is opened again to count the marks.
    QVERIFY(m_app->openDatabase());
    QCOMPARE(markedAccounts(), 0);
}

void TestLogin::windowTextsAndShape()
{
    LoginWindow login;
    FrmLogin& w = login.window;
    QCOMPARE(w.windowTitle(), QString("用户登录"));
    QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(login.user->isEditable(), false);
    QCOMPARE(login.password->echoMode(), QLineEdit::Password);
    QCOMPARE(login.user->toolTip(), QString("初始登录名为Admin，密码为空！"));
    QCOMPARE(login.password->toolTip(),
             QString("初始登录名为Admin，密码为空！建议首次使用后设置登录密码！"));
    QCOMPARE(w.findChild<QPushButton*>("CmdLogin")->text(), QString("确  定"));
    QCOMPARE(w.findChild<QPushButton*>("CmdCancel")->text(), QString("取  消"));
    QCOMPARE(w.findChild<QLabel*>("Label1")->text(), QString("登录名称："));
    QCOMPARE(w.findChild<QLabel*>("Label2")->text(), QString("用户密码："));
    auto* hint = w.findChild<QLabel*>("Label5");
    QCOMPARE(hint->text(), QString("默认登录名为Admin，密码为空"));
    QCOMPARE(hint->palette().color(QPalette::WindowText), QColor(Qt::red));
    QVERIFY(hint->font().bold());
    QCOMPARE(w.findChild<QPushButton*>("CmdLogin")->palette().color(QPalette::Button),
             QColor(207, 203, 207));
    // The window is cut to its picture: corners and the first row and column are outside.
    const QRegion mask = w.mask();
    QVERIFY(!mask.isEmpty());
    QVERIFY(!mask.contains(QPoint(0, 0)));
    QVERIFY(!mask.contains(QPoint(w.width() / 2, 0)));
    // Measured at the last pixel but one, so the cut has to take more than the outermost row and
    // column.
    QVERIFY(!mask.contains(QPoint(w.width() - 2, w.height() - 2)));
    QVERIFY(mask.contains(QPoint(w.width() / 2, w.height() / 2)));
}

// Zhang has a password and Admin has none, and that decides the message, not what was typed:
// `zhang-pw` tried on Admin gets kNotExpected. In each row the focus ends in the password field,
// ready for another try.
void TestLogin::refusedAttempts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("wrong password") << "Zhang"
                                    << "wrong" << kWrong << "TxtPwd";
    QTest::newRow("empty for an account with one") << "Zhang"
                                                   << "" << kWrong << "TxtPwd";
    QTest::newRow("password on account without one") << "Admin"
                                                     << "x" << kNotExpected << "TxtPwd";
    QTest::newRow("another account's password") << "Admin"
                                                << "zhang-pw" << kNotExpected << "TxtPwd";
}

void TestLogin::refusedAttempts()
{
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    // static, so the rows share one hash; the account is added each time because each row has a
    // new database.
    static const QString zhangHash = PasswordVerifier::HashPassword("zhang-pw");
    addAccount("Zhang", zhangHash);
    RecordingMessageBoxes boxes;
    LoginWindow login;
    QVERIFY(!login.attempt(name, typed));
    // The whole list is compared, so a second message would fail as much as a wrong one.
    QCOMPARE(boxes.texts(), QStringList{message});
    QCOMPARE(boxes.last().caption, QString("登陆提示"));
    QCOMPARE(boxes.last().icon, MsgIcon::Information);
    QCOMPARE(login.window.focusWidget()->objectName(), focus);
    QVERIFY(login.window.isVisible());
    QCOMPARE(markedAccounts(), 0);
    // Attempts are unlimited: the right one still gets in.
    QVERIFY(login.attempt("Zhang", "zhang-pw"));
    QCOMPARE(CommonVar::CurrentOperator().loginName, QString("Zhang"));
}

// Neither account has a password, so it is the second account that hides the hint.
void TestLogin::twoAccountsHideTheHint()
{
    addAccount("Li", QString());
    LoginWindow login;
    QVERIFY(!login.window.findChild<QLabel*>("Label5")->isVisible());
    QCOMPARE(login.user->count(), 2);
    QCOMPARE(login.user->itemText(1), QString("Li"));
}

// The status bar names the operator; the next login offers the last one; 切换用户
// hands the desk over without quitting, and a cancelled switch changes nothing.
void TestLogin::operatorsTakeTurnsAtOneDesk()
{
    // An earlier test ended "the program": its pending quit would end the
    // dialogs of this one at once.
    ProgramExit::resetExitRequest();
    // Enters the event loop once and leaves it through a zero timer, so that a quit still waiting
    // is used up here and not inside a dialog.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    addAccount("Li", PasswordVerifier::HashPassword("li-pw"));
    RecordingMessageBoxes boxes;
    LoginWindow first;
    QVERIFY(first.attempt("Li", "li-pw"));
    FrmMain* main = first.window.mainWindow();
    QCOMPARE(main->findChild<QLabel*>("StatusPanelOperator")->text(), QString("操作员：Li"));
    {
        // The block ends this extra window before the switch is tried; it is there to show which
        // name it offers.
        LoginWindow next;
        QCOMPARE(next.user->currentText(), QString("Li"));
    }
    // Li's password was already a hash, and the login must leave it working.
    QVERIFY(PasswordVerifier::CheckPassword(
        "li-pw", queryValue("SELECT FLoginPwd FROM Qel_ZuziZozoLoginUsers WHERE FLoginName = 'Li'")
                     .toString()));

    // A cancelled switch: Li stays, marked as logged in, in the same window.
    whenModal("FrmLogin", [](QDialog* login) {
        QCOMPARE(login->findChild<QComboBox*>("CmbUser")->currentText(), QString("Li"));
        login->reject();
    });
    // The trigger returns once the dialog is closed, so whenModal has to be set up before it;
    // otherwise nobody would answer the dialog.
    main->findChild<QAction*>("SysMenuSwitchUser")->trigger();
    QVERIFY(main->isVisible());
    QCOMPARE(CommonVar::CurrentOperator().loginName, QString("Li"));
    QCOMPARE(markedAccounts(), 1);
    QVERIFY(!ProgramExit::exitRequested());

    // Admin takes over: a main window of Admin's, Li's closes, the program runs on.
    const QPointer<FrmMain> old = main;
    whenModal("FrmLogin", [](QDialog* login) {
        auto* user = login->findChild<QComboBox*>("CmbUser");
        // Admin has no password, so choosing the name and clicking is enough.
        user->setCurrentIndex(user->findText("Admin"));
        login->findChild<QPushButton*>("CmdLogin")->click();
    });
    main->findChild<QAction*>("SysMenuSwitchUser")->trigger();
    QVERIFY2(boxes.shown.isEmpty(), qPrintable(boxes.texts().join('|')));
    // Li's window may be hidden or deleted, and perhaps only after more events have run. The
    // QPointer turns null on deletion, and QTRY_VERIFY keeps the events going until one of the two
    // holds.
    QTRY_VERIFY(!old || !old->isVisible());
    // The switch makes its own login window, which the test does not hold, so the new main window
    // is looked up among the visible top-level ones.
    FrmMain* now = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<FrmMain*>(w); m && m != old && m->isVisible())
            now = m;
    QVERIFY(now);
    QCOMPARE(CommonVar::CurrentOperator().loginName, QString("Admin"));
    QCOMPARE(now->findChild<QLabel*>("StatusPanelOperator")->text(),
             QString("操作员：Admin（系统管理员）"));
    QCOMPARE(markedAccounts(), 1);
    QVERIFY(!ProgramExit::exitRequested());
    QVERIFY(Database::isOpen());
    QVERIFY(boxes.shown.isEmpty());
    now->close();
    // Closing a main window asks the program to exit; the request is taken back so that it does
    // not linger.
    ProgramExit::resetExitRequest();
}

void TestLogin::legacyPasswordIsUpgradedAndStillAccepted()
{
    // Stored in the old form, as an account kept from earlier data would be.
    addAccount("Old", GetAsc("old-secret"));
    addAccount("Other", QString());
    {
        LoginWindow login;
        QVERIFY(login.attempt("Old", "old-secret"));
    }
    const QString stored =
        queryValue("SELECT FLoginPwd FROM Qel_ZuziZozoLoginUsers WHERE FLoginName = 'Old'")
            .toString();
    // The successful login has replaced the old code with a hash of the same password.
    QVERIFY(stored.startsWith('$'));
    QVERIFY(PasswordVerifier::CheckPassword("old-secret", stored));
    // Made after the first login, so the list holds only what the second window says.
    RecordingMessageBoxes boxes;
    {
        LoginWindow login;
        QCOMPARE(markedAccounts(), 0); // the window's load clears every mark
        QVERIFY(!login.attempt("Old", "OLD-SECRET"));
        QVERIFY(login.attempt("Old", "old-secret"));
    }
    QCOMPARE(boxes.texts(), QStringList{kWrong});
    // LoginWindow deletes the main window instead of closing it, so Old's mark is still in the
    // table; after a proper close none is left.
    QCOMPARE(markedAccounts(), 1);
    QCOMPARE(
        queryValue("SELECT FLoginName FROM Qel_ZuziZozoLoginUsers WHERE FIsManager = 1").toString(),
        QString("Old"));
}

void TestLogin::oddLoginNamesWork_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("quotes") << "O'Brien \"Bob\"";
    QTest::newRow("percent and underscore") << "100%_sure";
    // Three characters but five units, since the first two need a surrogate pair each.
    QTest::newRow("non-BMP") << QString::fromUtf8("𠀋𠀋王");
    // Exactly at the limit of GetAsc; one more is the case of overlongNameFindsNoAccount.
    QTest::newRow("100 characters") << QString(100, 'n');
    // Stands beside the Admin already there and has to be treated as an account of its own.
    QTest::newRow("differs only in case") << "ADMIN";
}

void TestLogin::oddLoginNamesWork()
{
    QFETCH(QString, name);
    addAccount(name, QString());
    RecordingMessageBoxes boxes;
    LoginWindow login;
    QVERIFY(login.attempt(name, QString()));
    QVERIFY2(boxes.shown.isEmpty(), qPrintable(boxes.texts().join('|')));
    QCOMPARE(CommonVar::CurrentOperator().loginName, name);
    QCOMPARE(markedAccounts(), 1);
    // FID 1 is the built-in Admin: logging in as ADMIN must not mark it instead.
    QCOMPARE(queryValue("SELECT FIsManager FROM Qel_ZuziZozoLoginUsers WHERE FID = 1").toInt(), 0);
}

void TestLogin::overlongNameFindsNoAccount()
{
    // Only older data could hold such a name; its code cannot match.
    QVERIFY(execSql("INSERT INTO Qel_ZuziZozoLoginUsers (FLoginName, FLoginCode, FLoginPwd) "
                    "VALUES (?, '', '')",
                    {QString(101, 'n')}));
    RecordingMessageBoxes boxes;
    LoginWindow login;
    QVERIFY(!login.attempt(QString(101, 'n'), QString()));
    // GetAsc reports its failure first, then the login finds no account. The name's code is empty
    // and so are the stored code and password: if empty matched empty, this login would succeed.
    QCOMPARE(boxes.texts(), (QStringList{"GetAsc过程出错！", kNoAccount}));
    QCOMPARE(boxes.shown.first().caption, QString("错误提示"));
    // The focus goes back to the name, unlike after a refused password, because the name is what
    // has to change.
    QCOMPARE(login.window.focusWidget(), login.user);
    QCOMPARE(markedAccounts(), 0);
}

void TestLogin::emptyAccountTable()
{
    QVERIFY(execSql("DELETE FROM Qel_ZuziZozoLoginUsers"));
    // Made before the window, since the message about missing users comes while it opens.
    RecordingMessageBoxes boxes;
    LoginWindow login;
    QCOMPARE(boxes.texts(), QStringList{"请先进行用户信息维护!"});
    QCOMPARE(boxes.last().caption, QString("鹭岚软件提示"));
    QCOMPARE(login.user->count(), 0);
    QVERIFY(!login.window.findChild<QLabel*>("Label5")->isVisible());
    // Emptied so that the next comparison sees the answer to the click alone.
    boxes.clear();
    // Clicked directly, as attempt would look for a name in an empty list.
    QTest::mouseClick(login.window.findChild<QPushButton*>("CmdLogin"), Qt::LeftButton);
    QCOMPARE(boxes.texts(), QStringList{kNoAccount});
    QVERIFY(!login.window.mainWindow());
}

void TestLogin::cancelAtStartEndsTheProgram()
{
    LoginWindow login;
    // Tells the window that it is the login at program start, where cancelling ends the program
    // and closes the database. cancelLaterOnlyCloses leaves it alone and gets only a closed
    // window.
    login.window.mIsStart = true;
    QTest::mouseClick(login.window.findChild<QPushButton*>("CmdCancel"), Qt::LeftButton);
    QVERIFY(!login.window.isVisible());
    QVERIFY(ProgramExit::exitRequested());
    QVERIFY(!Database::isOpen());
    QVERIFY(!login.window.mainWindow());
}

void TestLogin::cancelLaterOnlyCloses()
{
    LoginWindow login;
    // Escape has to act as the cancel button does.
    QTest::keyClick(&login.window, Qt::Key_Escape);
    QVERIFY(!login.window.isVisible());
    QVERIFY(!ProgramExit::exitRequested());
    QVERIFY(Database::isOpen());
    // The window object still exists here, so closing alone must take it off the list.
    QVERIFY(!LoadedWindows::all().contains(&login.window));
}

// QTEST_MAIN also makes the application object, which has to exist before the first window is
// built.
QTEST_MAIN(TestLogin)
#include "test_login.moc"
