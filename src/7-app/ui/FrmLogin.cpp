/*
 * Asks for a login name and password in a frameless window shaped by its picture, and opens the
 * main window once LoginCheck accepts them. ShowLogin runs the dialog and then reads m_main to
 * learn whether that happened. The event filter leads Enter from the name to the password and from
 * there to login(), which either shows why the attempt failed or passes the account to LogIn.
 * LogIn and reject both detach the skin before they end the dialog. At program start, cancelling
 * also closes the database and ends the program.
 */
#include "7-app/ui/FrmLogin.h"

#include "1-platform/AppSettings.h"
#include "1-platform/Clock.h"
#include "1-platform/MessageBox.h"
#include "2-db/Database.h"
#include "4-widgets/ProgramPictures.h"
#include "4-widgets/WindowLook.h"
#include "5-settings/CommonVar.h"
#include "5-settings/ui/SettingsNotices.h"
#include "6-accounts/GetAsc.h"
#include "6-accounts/LoginCheck.h"
#include "6-accounts/OperatorAccounts.h"
#include "7-app/DateText.h"
#include "7-app/WindowShape.h"
#include "7-app/ui/FrmMain.h"
#include "7-app/ui/ProgramExit.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

namespace {
const QString kErrorCaption = QStringLiteral("鹭岚软件错误提示");
// settings.ini: the login name last logged in on this desk.
const QString kLastOperatorKey = QStringLiteral("login/lastOperator");
const QString kUserTip = QStringLiteral("初始登录名为Admin，密码为空！");
const QString kPasswordTip =
    QStringLiteral("初始登录名为Admin，密码为空！建议首次使用后设置登录密码！");
constexpr QSize kWindowSize{420, 260};

bool isEnter(QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    // The cast is valid only because the type was checked first. Key_Return is the main key,
    // Key_Enter the one on the keypad.
    const int key = static_cast<QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}
} // namespace

FrmLogin::FrmLogin(Navigator& navigator, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint), m_navigator(navigator),
      m_skin(new CaptionSkin(this))
{
    setObjectName(QStringLiteral("FrmLogin"));
    setWindowTitle(QStringLiteral("用户登录"));
    setModal(true);
    setFixedSize(kWindowSize);
    // Made at exactly the window's size, because the same picture is both painted at the origin
    // and turned into the mask.
    m_picture = ProgramPictures::loginPanel(kWindowSize);

    auto* label1 = new QLabel(QStringLiteral("登录名称："), this);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setGeometry(80, 90, 80, 24);
    auto* label2 = new QLabel(QStringLiteral("用户密码："), this);
    label2->setObjectName(QStringLiteral("Label2"));
    label2->setGeometry(80, 126, 80, 24);

    m_user = new QComboBox(this);
    m_user->setObjectName(QStringLiteral("CmbUser"));
    m_user->setEditable(false);
    m_user->setGeometry(160, 90, 180, 24);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("TxtPwd"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setGeometry(160, 126, 180, 24);

    m_login = new QPushButton(QStringLiteral("确  定"), this);
    m_login->setObjectName(QStringLiteral("CmdLogin"));
    m_login->setGeometry(110, 200, 90, 28);
    m_cancel = new QPushButton(QStringLiteral("取  消"), this);
    m_cancel->setObjectName(QStringLiteral("CmdCancel"));
    m_cancel->setGeometry(220, 200, 90, 28);
    for (QPushButton* b : {m_login, m_cancel})
        b->setAutoDefault(false); // Enter is handled per box

    m_hint = new QLabel(QStringLiteral("默认登录名为Admin，密码为空"), this);
    m_hint->setObjectName(QStringLiteral("Label5"));
    m_hint->setGeometry(20, 160, kWindowSize.width() - 40, 28);
    m_hint->setAlignment(Qt::AlignCenter);
    m_hint->setFont(QFont(QStringLiteral("宋体"), 12, QFont::Bold));
    QPalette red = m_hint->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    m_hint->setPalette(red);

    // Loading the window.
    ApplyWindowLook(this, m_skin);
    SettingsNotices::reloadCommonSettings(this);
    FillUserList();
    ShapeWindowByColour();
    m_password->clear();
    QString error;
    OperatorAccounts::clearLoggedInMarks(&error);
    // Depends on the name FillUserList has selected, so it must come after that call.
    m_hint->setVisible(LoginCheck::showsDefaultHint(m_user->currentText()));
    PaintStandardGrey(m_login);
    PaintStandardGrey(m_cancel);
    m_user->setToolTip(kUserTip);
    m_password->setToolTip(kPasswordTip);

    m_user->installEventFilter(this);
    m_password->installEventFilter(this);
    connect(m_login, &QPushButton::clicked, this, &FrmLogin::login);
    connect(m_cancel, &QPushButton::clicked, this, &FrmLogin::reject);

    // Centres on the area left free by task bars. With 1920 × 1040 available at the origin the
    // centre is (959, 519), the window's own is (209, 129), and it moves to (750, 390).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

bool FrmLogin::ShowLogin(Navigator& navigator, bool isStart)
{
    FrmLogin login(navigator);
    // Set before exec(), because reject() reads it to decide whether cancelling ends the program.
    login.mIsStart = isStart;
    login.exec();
    // True needs both an opened main window and no exit requested while the dialog ran.
    return login.m_main && !ProgramExit::exitRequested();
}

void FrmLogin::FillUserList()
{
    m_user->clear();
    QString error;
    const auto accounts = OperatorAccounts::all(&error);
    // No value means the accounts could not be read, an empty list that there are none. The login
    // window still opens either way, with an empty name box.
    if (!accounts) {
        MessageBox::error(this, QStringLiteral("打开用户记录集时出错!"), kErrorCaption);
        return;
    }
    if (accounts->isEmpty()) {
        MessageBox::information(this, QStringLiteral("请先进行用户信息维护!"),
                                CommonVar::kOfflineCaption);
        return;
    }
    for (const OperatorAccount& a : *accounts)
        m_user->addItem(a.FLoginName);
    // The operator who logged in last on this desk comes first to hand.
    const int last = m_user->findText(AppSettings::value(kLastOperatorKey, QString()),
                                      Qt::MatchExactly | Qt::MatchCaseSensitive);
    // findText gives -1 when the remembered name is unset or no longer in the list; qMax turns
    // that into the first entry.
    m_user->setCurrentIndex(qMax(0, last));
}

void FrmLogin::ShapeWindowByColour()
{
    // Needs m_picture to be set already. Pixels in the key colour are cut out of the window, along
    // with row 0 and column 0.
    setMask(ShapeRegionByColour(m_picture, ProgramPictures::kLoginKeyColour.rgb()));
}

void FrmLogin::paintEvent(QPaintEvent*)
{
    QPainter(this).drawImage(0, 0, m_picture);
}

bool FrmLogin::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_user && isEnter(event)) {
        m_password->setFocus(Qt::OtherFocusReason);
        // Consumed here, so that neither the combo box nor the dialog acts on the same key press.
        return true;
    }
    if (watched == m_password) {
        if (isEnter(event)) {
            login();
            return true;
        }
        // Typing then replaces a rejected password. The event is not consumed: the line edit still
        // needs it to take the focus.
        if (event->type() == QEvent::FocusIn)
            m_password->selectAll();
    }
    return QDialog::eventFilter(watched, event);
}

void FrmLogin::login()
{
    const LoginCheck::Result result =
        LoginCheck::attempt(m_user->currentText(), m_password->text());
    switch (result.outcome) {
    case LoginCheck::Outcome::Accepted:
        LogIn(result.account.FID, result.account.FLoginName, result.account.FUserName,
              result.account.FIsManager);
        return;
    case LoginCheck::Outcome::NameTooLong:
        MessageBox::error(this, LoginCode::kTooLongMessage);
        // A name that is too long gets its own message and then the one for an unknown account,
        // and the focus returns to the name.
        [[fallthrough]];
    case LoginCheck::Outcome::NoAccount:
        MessageBox::information(this, LoginCheck::kNoAccountMessage, LoginCheck::kCaption);
        m_user->setFocus(Qt::OtherFocusReason);
        return;
    case LoginCheck::Outcome::PasswordNotExpected:
        MessageBox::information(this, LoginCheck::kPasswordNotExpectedMessage,
                                LoginCheck::kCaption);
        m_password->setFocus(Qt::OtherFocusReason);
        return;
    case LoginCheck::Outcome::WrongPassword:
        MessageBox::information(this, LoginCheck::kWrongPasswordMessage, LoginCheck::kCaption);
        m_password->setFocus(Qt::OtherFocusReason);
        return;
    case LoginCheck::Outcome::Failed:
        MessageBox::error(this, result.error, kErrorCaption);
        return;
    }
}

void FrmLogin::LogIn(int fid, const QString& loginName, const QString& userName, bool flag)
{
    // Recorded before the settings are reloaded and the main window is opened, so both already
    // find the new operator.
    CommonVar::CurrentOperator() = {fid, loginName, userName, flag};
    // Written only after an accepted login, so a failed attempt does not change which name
    // FillUserList selects next time.
    AppSettings::setValue(kLastOperatorKey, loginName);
    SettingsNotices::reloadCommonSettings(this);
    FrmMain* main = m_navigator.openMainWindow();
    main->setDatePanel(DateText(Clock::today()));
    // Must be set before the dialog ends, since ShowLogin takes a null m_main as no login.
    m_main = main;
    m_skin->detach();
    // accept() hides the dialog, but exec() returns only after this function has, so the main
    // window is shown and activated first.
    accept();
    main->showMaximized();
    main->raise();
    main->activateWindow();
}

void FrmLogin::reject()
{
    m_skin->detach();
    // Escape arrives here as well as 取消. In a login that is not the program's start, only the
    // dialog closes and the database stays open.
    if (mIsStart) {
        Database::close();
        QDialog::reject();
        ProgramExit::ExitProgram();
        return;
    }
    QDialog::reject();
}
