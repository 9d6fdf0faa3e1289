/*
 * Builds the program's hub window and turns menu, toolbar and link clicks into calls that mostly
 * go to the Navigator, which opens the actual windows. The constructor runs four builders first,
 * because the look, the panel texts and the size that follow rely on the widgets they create. Menu
 * items are connected straight to their slots, while toolbar buttons send a key through
 * runToolbarCommand. Resizing reaches the work area through eventFilter and the toolbar through
 * resizeEvent. closeEvent tells a normal close, which ends the program, from a close after an
 * operator switch, which removes this window alone.
 */
#include "7-app/ui/FrmMain.h"

#include "1-platform/AppPaths.h"
#include "1-platform/AppSettings.h"
#include "1-platform/Clock.h"
#include "1-platform/MessageBox.h"
#include "2-db/Database.h"
#include "4-widgets/ElidedLabel.h"
#include "4-widgets/LoadedWindows.h"
#include "4-widgets/ProgramPictures.h"
#include "4-widgets/WindowLook.h"
#include "5-settings/CommonVar.h"
#include "5-settings/ProgramVersion.h"
#include "5-settings/ui/SettingsNotices.h"
#include "6-accounts/OperatorAccounts.h"
#include "6-envelope/EnvelopeSaver.h"
#include "6-help/HelpTopics.h"
#include "6-help/ui/InfoLinks.h"
#include "7-app/DateText.h"
#include "7-app/ui/Navigator.h"
#include "7-app/ui/ProgramExit.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTextBrowser>
#include <QToolBar>

namespace {
const QString kCaption = kProgramCaption;
// In pixels; the panel keeps this width at every window size, and layoutWorkArea derives its left
// edge from it.
constexpr int kWebPanelWidth = 251;

struct ToolbarEntry
{
    // Used three times: to look up the picture, as the action's object name and as the command
    // matched in runToolbarCommand. A key changed here must change there too, or its button does
    // nothing.
    const char* key;
    const char16_t* caption;
};
// nullptr key: separator.
const ToolbarEntry kToolbar[] = {
    {"ToolBarOwnInfo", u"寄信人信息"},
    {"ToolBarClint", u"收信人信息"},
    {nullptr, nullptr},
    {"ToolBarPrintExpress", u"单个信封打印"},
    {"ToolBarBatchPrint", u"批量打印"},
    {"ToolBarHistory", u"历史信封查询"},
    {nullptr, nullptr},
    {"ToolBarHelp", u"软件操作教程"},
    {"ToolBarRodiziv", u"精简免费版说明"},
    {"ToolBarNet", u"官方网站"},
    {nullptr, nullptr},
    {"ToolBarExitSys", u"退出系统"},
};

// Gives a folder in the system's own notation without one trailing separator, so "/opt/app/" is
// shown as "/opt/app". The size check keeps a lone "/" from becoming an empty text.
QString folderText(const QString& path)
{
    QString folder = QDir::toNativeSeparators(path);
    if (folder.size() > 1 && (folder.endsWith(QLatin1Char('/')) || folder.endsWith('\\')))
        folder.chop(1);
    return folder;
}

// The program folder, and the data folder when the data live elsewhere.
QString locationText()
{
    QString text = QStringLiteral("软件所在位置：") + folderText(CommonVar::AppFolder());
    if (!AppPaths::dataBesideProgram())
        text += QStringLiteral("　数据所在位置：") + folderText(AppPaths::dataRoot());
    return text;
}
} // namespace

FrmMain::FrmMain(Navigator& navigator, QWidget* parent)
    : QMainWindow(parent), m_navigator(navigator), m_skin(new CaptionSkin(this))
{
    setObjectName(QStringLiteral("FrmMain"));
    // openMainWindow creates this window with new and no parent, so an accepted close is what
    // frees it.
    setAttribute(Qt::WA_DeleteOnClose);
    // These come before everything below: the grey painting needs m_toolbar, the panel texts need
    // m_panels, and the resize event leads to fitToolbar, which uses m_toolbar.
    buildMenus();
    buildToolbar();
    buildStatusBar();
    buildWorkArea();

    ApplyWindowLook(this, m_skin);
    PaintStandardGrey(statusBar());
    PaintStandardGrey(m_toolbar);
    setDatePanel(DateText(Clock::today()));
    m_panels[2]->setText(locationText());
    setWindowTitle(ProgramVersion::kProductTitle + ProgramVersion::shortText());
    resize(1024, 700);
}

void FrmMain::buildMenus()
{
    // The slot is a template parameter so that members of different types fit, such as the void
    // commands here and close(), which returns bool.
    auto add = [this](QMenu* menu, const char* name, const QString& text, auto slot) {
        QAction* action = menu->addAction(text);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    QMenu* system = menuBar()->addMenu(QStringLiteral("系统设置(&S)"));
    system->setObjectName(QStringLiteral("MenuSys"));
    add(system, "SysMenuChgPwd", QStringLiteral("更改密码"), &FrmMain::changePassword);
    add(system, "SysMenuSwitchUser", QStringLiteral("切换用户(&U)..."), &FrmMain::switchUser);
    system->addSeparator();
    add(system, "MenuSysUserManager", QStringLiteral("用户管理..."), &FrmMain::manageUsers);
    system->addSeparator();
    QAction* autoSave = system->addAction(QStringLiteral("打印后自动保存信封"));
    autoSave->setObjectName(QStringLiteral("MenuSysAutoSave"));
    autoSave->setCheckable(true);
    // Set before the connection below is made, so that showing the stored value does not count as
    // a change and get written back.
    autoSave->setChecked(EnvelopeSaver::autoSaveAfterPrinting());
    // With this window as the context object the connection ends when the window is destroyed, so
    // a main window replaced after an operator switch leaves none behind.
    connect(autoSave, &QAction::toggled, this, &EnvelopeSaver::setAutoSaveAfterPrinting);
    system->addSeparator();
    // Closes the main window like the toolbar's exit button.
    add(system, "MenuSysExit", QStringLiteral("退出系统"), &FrmMain::close);

    QMenu* print = menuBar()->addMenu(QStringLiteral("信封打印(&P)"));
    print->setObjectName(QStringLiteral("MenuPrint"));
    add(print, "MenuPrintPost", QStringLiteral("填写信封"), &FrmMain::fillEnvelope);
    add(print, "MenuPrintBatch", QStringLiteral("批量打印"), &FrmMain::openBatchPrint);

    QMenu* basic = menuBar()->addMenu(QStringLiteral("基础信息维护(&B)"));
    basic->setObjectName(QStringLiteral("MenuBasic"));
    add(basic, "MenuOweInfo", QStringLiteral("寄信人信息"), &FrmMain::openSenderProfiles);
    add(basic, "MenuClient", QStringLiteral("收信人信息"), &FrmMain::openRecipients);
    add(basic, "MenuEnvelopeTypes", QStringLiteral("信封类型管理"), &FrmMain::openEnvelopeTypes);

    QMenu* help = menuBar()->addMenu(QStringLiteral("帮助(&H)"));
    help->setObjectName(QStringLiteral("MenuHelp"));
    add(help, "MenuWww", QStringLiteral("公司主页(&P)"), &FrmMain::openMakerSite);
    add(help, "MenuHelpSoft", QStringLiteral("免费版说明(&R)..."), &FrmMain::openEditionNotes);
    add(help, "MenuHelpHelp", QStringLiteral("帮助文档(&H)"), &FrmMain::openHelp);
    add(help, "MenuHelpAbout", QStringLiteral("关于本软件(&A)..."), &FrmMain::openAbout);
}

void FrmMain::buildToolbar()
{
    m_toolbar = addToolBar(QStringLiteral("ToolbarMain"));
    m_toolbar->setObjectName(QStringLiteral("ToolbarMain"));
    m_toolbar->setMovable(false);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolbar->setIconSize(QSize(32, 32));
    for (const ToolbarEntry& entry : kToolbar) {
        if (!entry.key) {
            m_toolbar->addSeparator();
            continue;
        }
        const QString key = QLatin1String(entry.key);
        QAction* action = m_toolbar->addAction(ProgramPictures::toolbarIcon(key),
                                               QString::fromUtf16(entry.caption));
        action->setObjectName(key);
        // The key is captured by value because the lambda runs long after this loop's local
        // variable is gone.
        connect(action, &QAction::triggered, this, [this, key] { runToolbarCommand(key); });
    }
}

void FrmMain::buildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBarMain"));
    bar->setSizeGripEnabled(false);
    const QString names[] = {QStringLiteral("StatusPanel1"), QStringLiteral("StatusPanel2"),
                             QStringLiteral("StatusPanel3")};
    // Panel 0 holds the welcome link, panel 1 the date and panel 2 the folders. The date is a
    // plain label and is therefore not shortened.
    for (int i = 0; i < 3; ++i) {
        // Long paths and the welcome link shrink with "…" rather than push
        // the other panels off a small screen.
        m_panels[i] = i == 1 ? new QLabel(bar) : new ElidedLabel(bar);
        m_panels[i]->setObjectName(names[i]);
        m_panels[i]->setFrameShape(QFrame::Panel);
        m_panels[i]->setFrameShadow(QFrame::Sunken);
        // The folder panel gets stretch 2 and the others 1. With the database panel's 1 and the
        // operator's 0 added below, the folders receive two of five shares of the spare width.
        bar->addPermanentWidget(m_panels[i], i == 2 ? 2 : 1);
    }
    // Which database this desk works on: its own file or the shared one.
    auto* database = new ElidedLabel(bar);
    database->setObjectName(QStringLiteral("StatusPanelDatabase"));
    database->setFrameShape(QFrame::Panel);
    database->setFrameShadow(QFrame::Sunken);
    database->setText(QStringLiteral("数据库：") + Database::connectionDescription());
    bar->addPermanentWidget(database, 1);
    auto* operatorPanel = new QLabel(operatorText(), bar);
    operatorPanel->setObjectName(QStringLiteral("StatusPanelOperator"));
    operatorPanel->setFrameShape(QFrame::Panel);
    operatorPanel->setFrameShadow(QFrame::Sunken);
    // Inserted at index 0, so the operator stands left of the panels already added. The text is
    // read once, here; a new operator shows up because a switch brings a new main window.
    bar->insertPermanentWidget(0, operatorPanel, 0);
    m_panels[0]->setText(QStringLiteral("欢迎使用鹭岚信封打印软件！点击此处访问官方网站"));
    m_panels[0]->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so eventFilter watches for the mouse release on this panel.
    m_panels[0]->installEventFilter(this);
}

void FrmMain::buildWorkArea()
{
    m_picBox = new QWidget(this);
    m_picBox->setObjectName(QStringLiteral("PicBox"));
    setCentralWidget(m_picBox);
    // Created before the notice panel, so that it lies beneath it; sibling widgets stack in the
    // order of their creation.
    m_background = new QLabel(m_picBox);
    m_background->setObjectName(QStringLiteral("ImgBak"));
    m_background->setScaledContents(true);
    m_background->setPixmap(QPixmap::fromImage(ProgramPictures::mainBackground({1280, 800})));

    m_webPanel = new QTextBrowser(m_picBox);
    m_webPanel->setObjectName(QStringLiteral("WebBrowser1"));
    // Keeps the browser from loading a clicked link into itself; anchorClicked is still emitted
    // and the handler below decides what opens.
    m_webPanel->setOpenLinks(false);
    m_webPanel->setHtml(InfoLinks::noticePage(CommonVar::CommonSettings().FIsConnectNet));
    connect(m_webPanel, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        // Only the scheme counts: a "help" link opens the help window, and any other link leads to
        // the maker's site whatever address it carries.
        if (url.scheme() == QLatin1String("help"))
            openHelp();
        else
            openMakerSite();
    });
    // The second panel stays empty: the program fetches no page by itself.
    m_smallBrowser = new QTextBrowser(m_picBox);
    m_smallBrowser->setObjectName(QStringLiteral("brwWebBrowser"));
    m_smallBrowser->hide();
    // Installed last, because a resize of the work area makes layoutWorkArea place the background
    // and the notice panel, which must exist by then.
    m_picBox->installEventFilter(this);
}

// Places the children by hand, as the work area has no layout manager. The background fills the
// whole area and the notice panel covers its right edge: in an area 1024 wide it starts at 1024 -
// 251 = 773. Below 251 the start turns negative and the panel's left side is cut off.
void FrmMain::layoutWorkArea()
{
    const QRect area = m_picBox->rect();
    m_background->setGeometry(area);
    m_webPanel->setGeometry(area.width() - kWebPanelWidth, 0, kWebPanelWidth, area.height());
}

void FrmMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    fitToolbar();
}

void FrmMain::fitToolbar()
{
    // Captions under the pictures while they fit; on a narrow screen (200 %)
    // the pictures alone, so that no command folds away (captions as tooltips).
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The hint is measured with the captions switched back on. Measured in the icon-only style it
    // would nearly always fit, and the window could not tell whether the captions have room again
    // after it grew.
    if (m_toolbar->sizeHint().width() > width())
        m_toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
}

void FrmMain::setDatePanel(const QString& text)
{
    m_panels[1]->setText(text);
}

// Handles the event and still passes it to the base class, so the watched widgets process their
// resize and mouse events as usual. A release of any mouse button on the welcome panel opens the
// site.
bool FrmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_picBox && event->type() == QEvent::Resize)
        layoutWorkArea();
    else if (watched == m_panels[0] && event->type() == QEvent::MouseButtonRelease)
        openMakerSite();
    return QMainWindow::eventFilter(watched, event);
}

void FrmMain::runToolbarCommand(const QString& key)
{
    // Runs before the key is compared, so even an unknown key reloads the settings. Menu items
    // reach the same slots without this step.
    SettingsNotices::reloadCommonSettings(this);
    if (key == QLatin1String("ToolBarOwnInfo"))
        openSenderProfiles();
    else if (key == QLatin1String("ToolBarClint"))
        openRecipients();
    else if (key == QLatin1String("ToolBarPrintExpress"))
        fillEnvelope();
    else if (key == QLatin1String("ToolBarBatchPrint"))
        openBatchPrint();
    else if (key == QLatin1String("ToolBarHistory"))
        openHistory();
    else if (key == QLatin1String("ToolBarHelp"))
        openHelp();
    else if (key == QLatin1String("ToolBarRodiziv"))
        openEditionNotes();
    else if (key == QLatin1String("ToolBarNet"))
        openMakerSite();
    else if (key == QLatin1String("ToolBarExitSys"))
        close();
}

void FrmMain::fillEnvelope()
{
    // An envelope needs a sender profile, so with an empty table the user gets the message and
    // then the profile window. The envelope form does not follow by itself afterwards; the command
    // has to be chosen again.
    if (Database::CountRows(QStringLiteral("Qel_ZuziZozoNoIDList")) == 0) {
        MessageBox::information(this, kNoSenderMessage);
        m_navigator.openSenderProfiles(this);
        return;
    }
    m_navigator.openEnvelopeForm(this);
}

void FrmMain::openBatchPrint()
{
    m_navigator.openBatchPrint(this);
}

void FrmMain::openEnvelopeTypes()
{
    m_navigator.openEnvelopeTypes(this);
}

void FrmMain::openSenderProfiles()
{
    m_navigator.openSenderProfiles(this);
}

void FrmMain::openRecipients()
{
    m_navigator.openRecipientList(this);
}

void FrmMain::openHistory()
{
    m_navigator.openHistoryList(this);
}

void FrmMain::openHelp()
{
    m_navigator.openHelp(this);
}

void FrmMain::openAbout()
{
    m_navigator.openAbout(this);
}

void FrmMain::changePassword()
{
    m_navigator.openChangePassword(this);
}

void FrmMain::manageUsers()
{
    m_navigator.openUserManager(this);
}

void FrmMain::openEditionNotes()
{
    m_navigator.openHelpPage(this, HelpTopics::kEditionNotesPage);
}

void FrmMain::openMakerSite()
{
    // The address is read from the settings at each click. This command, unlike the other windows,
    // does not go through the navigator.
    SettingsNotices::openWebPage(this, QUrl(AppSettings::makerSiteUrl()));
}

QString FrmMain::operatorText()
{
    const OperatorRecord& op = CommonVar::CurrentOperator();
    QString text = QStringLiteral("操作员：") + op.loginName;
    // The user name is added only when it is not blank and differs from the login name: login
    // "admin" with user name "admin" gives just "操作员：admin".
    if (!op.userName.trimmed().isEmpty() && op.userName != op.loginName)
        text += QStringLiteral("（%1）").arg(op.userName);
    return text;
}

void FrmMain::switchUser()
{
    // This window may already be closed when the call returns. WA_DeleteOnClose deletes through
    // the event loop, so the object still exists until control gets back there.
    m_navigator.switchOperator(this);
}

void FrmMain::closeForSwitchedOperator()
{
    // Must be set before close(), which calls closeEvent at once; otherwise the switch would end
    // the program.
    m_switched = true;
    close();
}

// A normal close runs the shutdown below once: it clears the logged-in marks, detaches the skin,
// closes the database and ends the program. After an operator switch none of that may happen,
// since the new main window goes on using the database.
void FrmMain::closeEvent(QCloseEvent* event)
{
    // m_closing catches a repeated close, as ExitProgram calls close() on the windows it finds;
    // without it the shutdown would start again from inside itself.
    if (m_closing || m_switched) {
        // The shutdown path detaches the skin itself, so only the switched window needs it here.
        if (m_switched)
            m_skin->detach();
        event->accept();
        return;
    }
    m_closing = true;
    QString error;
    // Done while the database is still open. A failure is reported but does not stop the exit.
    if (!OperatorAccounts::clearLoggedInMarks(&error))
        MessageBox::error(this, error, kCaption);
    m_skin->detach();
    Database::close();
    event->accept();
    ProgramExit::ExitProgram();
}
