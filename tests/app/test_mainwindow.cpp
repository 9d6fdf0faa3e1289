/*
 * Runs a real main window against a test program folder and checks its menus, toolbar, status
 * panels, help, web commands, background and closing. The window is given a CommandLog in place of
 * the real Navigator, so a command that would open a later window leaves a name in a list, which
 * the tests compare. Folder, database, fixed clock, settings and window are set up in that order,
 * because the window reads the earlier ones while it is built. Message boxes and desktop calls are
 * caught by recorders that a test creates before it triggers a command.
 */
#include "1-platform/AppPaths.h"
#include "1-platform/AppSettings.h"
#include "1-platform/Clock.h"
#include "2-db/Database.h"
#include "4-widgets/LoadedWindows.h"
#include "5-settings/CommonVar.h"
#include "5-settings/ProgramVersion.h"
#include "6-envelope/ui/FrmPrintSetShow.h"
#include "6-help/HelpTopics.h"
#include "6-help/ui/HelpKey.h"
#include "6-help/ui/HelpWindow.h"
#include "7-app/ui/FrmMain.h"
#include "7-app/ui/Navigator.h"
#include "7-app/ui/ProgramExit.h"
#include "support/ModalDialogs.h"
#include "support/TestAppFolder.h"
#include "support/TestServices.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QToolBar>
#include <QtTest>

namespace {
// Compared in full with the message a web command shows while the connection flag in the settings
// is not set.
const QString kOffline = QStringLiteral("您的电脑没有联上互联网，请联网后再进行操作！");

// Gives null when the window has no action of that name. webCommands relies on this to tell a menu
// or toolbar command from a status panel label.
QAction* action(QWidget* window, const QString& name)
{
    return window->findChild<QAction*>(name);
}

} // namespace

// Records which of the later windows the main window asked for (a member of
// the test class, so not file-local).
struct CommandLog : Navigator
{
    QStringList opened;
    // The name is logged before the owner is checked. A failing QVERIFY returns from record()
    // alone, so the test is marked as failed but the command that called the opener still runs to
    // its end.
    void record(const char* what, QWidget* owner)
    {
        opened << QLatin1String(what);
        QVERIFY(qobject_cast<FrmMain*>(owner));
    }
    // The overrides log the name and do not call the base class, so no modal window opens and
    // trigger() returns at once.
    void openEnvelopeForm(QWidget* owner) override { record("FrmPost", owner); }
    void openSenderProfiles(QWidget* owner) override { record("FrmBankIDManager", owner); }
    void openRecipientList(QWidget* owner) override { record("FrmCorp", owner); }
    void openHistoryList(QWidget* owner) override { record("FrmListPost", owner); }
    void openBatchPrint(QWidget* owner) override { record("FrmBatchPrint", owner); }
    void openEnvelopeTypes(QWidget* owner) override { record("FrmEnvelopeTypes", owner); }
};

// QtTest runs init() and cleanup() around each data row as well as each plain test, so no row sees
// the window or database of another.
class TestMainWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void versionText_data();
    void versionText();
    void menusAndToolbarAsListed();
    void menuLettersOpenTheirMenus_data();
    void menuLettersOpenTheirMenus();
    void f1OpensTheTopicOfTheWindowInFront();
    void captionAndStatusPanels();
    void fillEnvelopeNeedsASenderProfile();
    void recipientsOpenTheAddressBook();
    void webCommands_data();
    void webCommands();
    void toolbarReloadsSettingsFirst();
    void editionNotes();
    void backgroundFillsTheWorkArea();
    void closingClearsMarksAndEnds_data();
    void closingClearsMarksAndEnds();

private:
    // Owned by the test and freed in cleanup(), the window first and the folder with its database
    // last.
    TestAppFolder* m_app = nullptr;
    // Handed to the main window in init() and read back by the tests, so it has to outlive m_main.
    CommandLog m_log;
    FrmMain* m_main = nullptr;
};

void TestMainWindow::init()
{
    m_app = new TestAppFolder;
    QVERIFY(m_app->openDatabase());
    // One minute before midnight, so that captionAndStatusPanels can move into the next day. It is
    // set before the window is created, because the date panel keeps the date it was given then.
    Clock::setFixed(QDateTime(QDate(2021, 5, 3), QTime(23, 59)));
    // The common settings come from a database table, so the database must be open by now.
    CommonVar::LoadCommonSettings();
    // One test object serves the whole run, so names logged by an earlier test would otherwise
    // still be in the list.
    m_log.opened.clear();
    m_main = new FrmMain(m_log);
    m_main->show();
}

void TestMainWindow::cleanup()
{
    delete m_main; // a test that closes it sets it to nullptr
    m_main = nullptr;
    // Carries out pending deleteLater() calls now, while the folder and its database still exist.
    // Outside an event loop they would stay queued.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Clock::useSystem();
    delete m_app;
    m_app = nullptr;
}

void TestMainWindow::versionText_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("text");
    // The third part is dropped when it is 0 and otherwise joined to the second without a dot:
    // 1.0.0 gives 1.0, 1.8.4 gives 1.84. A version of two parts stays as it is.
    QTest::newRow("revision 0") << "1.0.0"
                                << "1.0";
    QTest::newRow("revision 4") << "1.8.4"
                                << "1.84";
    QTest::newRow("two parts") << "2.3"
                               << "2.3";
}

void TestMainWindow::versionText()
{
    QFETCH(QString, version);
    QFETCH(QString, text);
    QCOMPARE(ProgramVersion::shortText(version), text);
}

void TestMainWindow::menusAndToolbarAsListed()
{
    QStringList menus;
    for (QAction* a : m_main->menuBar()->actions())
        menus << a->text();
    // The texts are compared with their & marks, since these set the Alt letters that
    // menuLettersOpenTheirMenus presses.
    QCOMPARE(menus, (QStringList{"系统设置(&S)", "信封打印(&P)", "基础信息维护(&B)", "帮助(&H)"}));

    // The entries of the four menus run into one list in menu order, with a separator written as
    // "-". Each entry pairs the object name, by which the other tests find the action, with the
    // visible text.
    QStringList items;
    for (QAction* top : m_main->menuBar()->actions())
        for (QAction* a : top->menu()->actions()) {
            items << (a->isSeparator() ? QString("-") : a->objectName() + "=" + a->text());
            // Menu entries carry no shortcut keys of their own; the keyboard reaches them through
            // the & letters.
            QVERIFY(a->shortcut().isEmpty());
        }
    QCOMPARE(items, (QStringList{"SysMenuChgPwd=更改密码", "SysMenuSwitchUser=切换用户(&U)...", "-",
                                 "MenuSysUserManager=用户管理...", "-",
                                 "MenuSysAutoSave=打印后自动保存信封", "-", "MenuSysExit=退出系统",
                                 "MenuPrintPost=填写信封", "MenuPrintBatch=批量打印",
                                 "MenuOweInfo=寄信人信息", "MenuClient=收信人信息",
                                 "MenuEnvelopeTypes=信封类型管理", "MenuWww=公司主页(&P)",
                                 "MenuHelpSoft=免费版说明(&R)...", "MenuHelpHelp=帮助文档(&H)",
                                 "MenuHelpAbout=关于本软件(&A)..."}));

    auto* toolbar = m_main->findChild<QToolBar*>("ToolbarMain");
    QVERIFY(toolbar);
    QStringList buttons;
    for (QAction* a : toolbar->actions()) {
        buttons << (a->isSeparator() ? QString("|") : a->objectName() + "=" + a->text());
        // A separator is an action too but has no icon, so it is left out of this check.
        if (!a->isSeparator())
            QVERIFY(!a->icon().isNull());
    }
    QCOMPARE(buttons, (QStringList{"ToolBarOwnInfo=寄信人信息", "ToolBarClint=收信人信息", "|",
                                   "ToolBarPrintExpress=单个信封打印", "ToolBarBatchPrint=批量打印",
                                   "ToolBarHistory=历史信封查询", "|", "ToolBarHelp=软件操作教程",
                                   "ToolBarRodiziv=精简免费版说明", "ToolBarNet=官方网站", "|",
                                   "ToolBarExitSys=退出系统"}));
    QCOMPARE(toolbar->palette().color(QPalette::Window), QColor(207, 203, 207));
    QCOMPARE(m_main->statusBar()->palette().color(QPalette::Window), QColor(207, 203, 207));
}

void TestMainWindow::menuLettersOpenTheirMenus_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("menu");
    QTest::newRow("S") << int(Qt::Key_S) << "MenuSys";
    QTest::newRow("P") << int(Qt::Key_P) << "MenuPrint";
    QTest::newRow("B") << int(Qt::Key_B) << "MenuBasic";
    QTest::newRow("H") << int(Qt::Key_H) << "MenuHelp";
}

void TestMainWindow::menuLettersOpenTheirMenus()
{
    QFETCH(int, key);
    QFETCH(QString, menu);
    // Alt with a letter opens a menu only in the active window, so the key must wait for
    // activation.
    QVERIFY(QTest::qWaitForWindowActive(m_main));
    auto* opened = m_main->findChild<QMenu*>(menu);
    QVERIFY(opened);
    QTest::keyClick(m_main, Qt::Key(key), Qt::AltModifier);
    // The popup may appear a little after the key press, so the check is repeated until it holds
    // or times out.
    QTRY_VERIFY(opened->isVisible());
    // Inside the help menu the letters of its items choose them.
    if (menu == "MenuHelp") {
        // R is the letter marked in the text of MenuHelpSoft, so the edition notes should open.
        QTest::keyClick(opened, Qt::Key_R);
        auto* help = m_main->findChild<HelpWindow*>();
        QVERIFY(help && help->isVisible());
        QCOMPARE(help->currentPage(), HelpTopics::kEditionNotesPage);
        help->close();
    } else {
        opened->close();
    }
}

void TestMainWindow::f1OpensTheTopicOfTheWindowInFront()
{
    // F1 handling is not part of init(), so a test that presses the key installs it first.
    HelpKey::install();
    RecordingMessageBoxes boxes;
    RecordingDesktop desktop;
    QVERIFY(QTest::qWaitForWindowActive(m_main));
    QTest::keyClick(m_main, Qt::Key_F1);
    auto* help = m_main->findChild<HelpWindow*>();
    QVERIFY(help && help->isVisible());
    QCOMPARE(help->currentPage(), QString("first-use.html"));
    // Over a modal window in front, that window's topic, in a help window
    // the modal window does not block.
    FrmPrintSetShow show(1, m_main);
    QString overModal;
    // The callback has to be in place before exec(), which blocks until the window closes. It runs
    // inside that call, presses F1 and then closes the window so that exec() returns.
    WhenModal f1([&](QWidget* modal) {
        QTest::keyClick(modal, Qt::Key_F1);
        // Looks among the children of the modal window. A help window parented to the main window
        // would not be found, and overModal would stay empty.
        if (auto* w = show.findChild<HelpWindow*>())
            overModal = w->currentPage();
        show.close();
    });
    show.exec();
    QCOMPARE(overModal, QString("calibrate.html"));
    // The help came up in the program's own window: no outside viewer was started and no message
    // was shown.
    QVERIFY(desktop.started.isEmpty());
    QVERIFY(boxes.shown.isEmpty());
}

void TestMainWindow::captionAndStatusPanels()
{
    QCOMPARE(m_main->windowTitle(), QString("欢迎使用鹭岚信封打印软件免费版") +
                                        ProgramVersion::shortText(QStringLiteral(QEL_VERSION)));
    QCOMPARE(m_main->findChild<QLabel*>("StatusPanel2")->text(),
             QString("当前日期：2021年5月3日 星期一"));
    QString folder = QDir::toNativeSeparators(m_app->path());
    // The folder path ends with a separator, which the status panel leaves out.
    folder.chop(1);
    QCOMPARE(m_main->findChild<QLabel*>("StatusPanel3")->text(), "软件所在位置：" + folder);
    QVERIFY(!m_main->findChild<QLabel*>("StatusPanel1")->text().isEmpty());
    QCOMPARE(m_main->findChild<QLabel*>("StatusPanelDatabase")->text(),
             "数据库：本机数据库 " + QDir::toNativeSeparators(m_app->databaseFile()));
    // The date stays that of the login after midnight.
    Clock::setFixed(QDateTime(QDate(2021, 5, 4), QTime(0, 1)));
    // Two minutes have passed, from 23:59 to 00:01, and a command has run since, yet the panel
    // must still show 3 May.
    m_main->runToolbarCommand("ToolBarHistory");
    QCOMPARE(m_main->findChild<QLabel*>("StatusPanel2")->text(),
             QString("当前日期：2021年5月3日 星期一"));

    // An installed program names the user's data folder beside its own.
    QTemporaryDir user;
    // Qt derives the user's data folder from this variable on Linux, so it is set before
    // locateData() and stays set until the second window has been built.
    qputenv("XDG_DATA_HOME", QFile::encodeName(user.path()));
    AppPaths::locateData(m_app->path() + "installed");
    FrmMain installed(m_log);
    qunsetenv("XDG_DATA_HOME");
    QCOMPARE(installed.findChild<QLabel*>("StatusPanel3")->text(),
             "软件所在位置：" + QDir::toNativeSeparators(m_app->path() + "installed") +
                 "　数据所在位置：" + QDir::toNativeSeparators(user.path() + "/envelope-printer"));
}

void TestMainWindow::fillEnvelopeNeedsASenderProfile()
{
    CommandLog& log = m_log;
    RecordingMessageBoxes boxes;
    // No sender profile exists yet. The command must explain that and then lead to the profile
    // window instead of the envelope form.
    action(m_main, "MenuPrintPost")->trigger();
    QCOMPARE(boxes.texts(), QStringList{FrmMain::kNoSenderMessage});
    QCOMPARE(boxes.last().caption, QString("提示"));
    QCOMPARE(log.opened, QStringList{"FrmBankIDManager"});

    // A single profile row is enough for the same command to open the form without a message.
    QVERIFY(execSql("INSERT INTO Qel_ZuziZozoNoIDList (FPostID, FPostName) VALUES (1, ?)",
                    {QString("C5号信封")}));
    boxes.clear();
    log.opened.clear();
    action(m_main, "ToolBarPrintExpress")->trigger();
    action(m_main, "ToolBarOwnInfo")->trigger();
    action(m_main, "MenuOweInfo")->trigger();
    action(m_main, "ToolBarHistory")->trigger();
    QVERIFY(boxes.shown.isEmpty());
    QCOMPARE(log.opened,
             (QStringList{"FrmPost", "FrmBankIDManager", "FrmBankIDManager", "FrmListPost"}));
}

void TestMainWindow::recipientsOpenTheAddressBook()
{
    CommandLog& log = m_log;
    action(m_main, "ToolBarClint")->trigger();
    action(m_main, "MenuClient")->trigger();
    action(m_main, "MenuEnvelopeTypes")->trigger();
    QCOMPARE(log.opened, (QStringList{"FrmCorp", "FrmCorp", "FrmEnvelopeTypes"}));
}

void TestMainWindow::webCommands_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("menu") << "MenuWww";
    QTest::newRow("toolbar") << "ToolBarNet";
    QTest::newRow("status panel") << "StatusPanel1";
}

void TestMainWindow::webCommands()
{
    QFETCH(QString, command);
    RecordingMessageBoxes boxes;
    RecordingDesktop desktop;
    // A name that belongs to an action is triggered; StatusPanel1 is a label, so it gets a mouse
    // click instead.
    auto run = [&] {
        if (QAction* a = action(m_main, command))
            a->trigger();
        else
            QTest::mouseClick(m_main->findChild<QLabel*>(command), Qt::LeftButton);
    };
    // The flag has not been set yet, so the command shows the message and opens no address.
    run();
    QCOMPARE(boxes.texts(), QStringList{kOffline});
    QCOMPARE(boxes.last().caption, QString("鹭岚软件提示"));
    QVERIFY(desktop.urls.isEmpty());

    AppSettings::setValue("Web/MakerSite", "https://maker.example.org/");
    QVERIFY(execSql("UPDATE Qel_ZuziZozoCommonSet SET FIsConnectNet = 1"));
    // The update changed the database alone. Reloading brings the flag into memory before the
    // command runs again.
    CommonVar::LoadCommonSettings();
    run();
    // The single message is the one from the first run; the second run added none.
    QCOMPARE(boxes.shown.size(), 1);
    QCOMPARE(desktop.urls, QStringList{"https://maker.example.org/"});
}

void TestMainWindow::toolbarReloadsSettingsFirst()
{
    RecordingDesktop desktop;
    RecordingMessageBoxes boxes;
    // Unlike webCommands, nothing reloads the settings here. The address can open only if the
    // toolbar command itself reads the changed row first.
    QVERIFY(execSql("UPDATE Qel_ZuziZozoCommonSet SET FIsConnectNet = 1"));
    action(m_main, "ToolBarNet")->trigger();
    QVERIFY(boxes.shown.isEmpty());
    QCOMPARE(desktop.urls.size(), 1);
}

void TestMainWindow::editionNotes()
{
    RecordingMessageBoxes boxes;
    RecordingDesktop desktop;
    action(m_main, "ToolBarRodiziv")->trigger();
    auto* help = m_main->findChild<HelpWindow*>();
    QVERIFY(help && help->isVisible());
    QCOMPARE(help->currentPage(), HelpTopics::kEditionNotesPage);
    help->close();
    QVERIFY(boxes.shown.isEmpty());
    QVERIFY(desktop.started.isEmpty());

    // An external viewer in the settings gets the page as a file; a name a
    // shell would mangle reaches it as one argument.
    AppSettings::setValue("Help/Viewer", "my viewer; rm -rf");
    action(m_main, "MenuHelpSoft")->trigger();
    QVERIFY(boxes.shown.isEmpty());
    const QString page = m_app->path() + "Help/edition.html";
    // Each started process is one list, the program first and its arguments after it. The viewer's
    // name must stay whole, spaces and semicolon included, with the page as the one argument.
    QCOMPARE(desktop.started,
             (QList<QStringList>{{"my viewer; rm -rf", QDir::toNativeSeparators(page)}}));
    // Reads the page back from disk, since the viewer gets only a path and the file must really be
    // there.
    QFile written(page);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(written.readAll()).contains("精简免费版说明"));
}

void TestMainWindow::backgroundFillsTheWorkArea()
{
    auto* picBox = m_main->findChild<QWidget*>("PicBox");
    auto* background = m_main->findChild<QLabel*>("ImgBak");
    auto* web = m_main->findChild<QTextBrowser*>("WebBrowser1");
    auto* toolbar = m_main->findChild<QToolBar*>("ToolbarMain");
    QVERIFY(!web->toPlainText().isEmpty());
    // The sizes go up and then down, so the background has to shrink with the window as well as
    // grow.
    for (const QSize size : {QSize(900, 600), QSize(1300, 820), QSize(700, 500)}) {
        m_main->resize(size);
        // Layout changes are applied through events, so the geometry is settled only after these
        // have been processed.
        QCoreApplication::processEvents();
        QCOMPARE(background->geometry(), picBox->rect());
        QVERIFY(!background->pixmap().isNull());
        QCOMPARE(picBox->width(), m_main->width());
        QVERIFY(picBox->y() >= toolbar->geometry().bottom());
        QVERIFY(picBox->geometry().bottom() < m_main->statusBar()->y());
        // The browser is a strip 251 pixels wide along the right edge, at full height. With a work
        // area 1300 wide it starts at x = 1049.
        QCOMPARE(web->geometry(), QRect(picBox->width() - 251, 0, 251, picBox->height()));
    }
}

void TestMainWindow::closingClearsMarksAndEnds_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("toolbar") << "ToolBarExitSys";
    QTest::newRow("menu") << "MenuSysExit";
    // An empty name stands for closing the window directly instead of through an action.
    QTest::newRow("close box") << "";
}

void TestMainWindow::closingClearsMarksAndEnds()
{
    QFETCH(QString, how);
    RecordingMessageBoxes boxes;
    // Marks the accounts first, so that the count of 0 at the end shows that closing cleared them.
    QVERIFY(execSql("UPDATE Qel_ZuziZozoLoginUsers SET FIsManager = 1"));
    // Turns null when the window is destroyed, which a plain pointer could not show.
    QPointer<FrmMain> main = m_main;
    QVERIFY(LoadedWindows::all().contains(m_main));
    if (how.isEmpty())
        m_main->close();
    else
        action(m_main, how)->trigger();
    QVERIFY(boxes.shown.isEmpty()); // no question
    QVERIFY(!m_main->isVisible());
    QVERIFY(ProgramExit::exitRequested());
    QVERIFY(LoadedWindows::all().isEmpty());
    QVERIFY(!Database::isOpen());
    // The closed window is deleted through a posted event, which no event loop delivers here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(main.isNull());
    // The window is already gone, so cleanup() must not delete it again.
    m_main = nullptr;
    // Closing the window also closed the database, so it is opened again to read the marks.
    QVERIFY(m_app->openDatabase());
    QCOMPARE(queryValue("SELECT count(*) FROM Qel_ZuziZozoLoginUsers WHERE FIsManager = 1").toInt(),
             0);
}

QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
