/*
 * Opens the program's real windows through Navigator and checks their name, owner, modality, help
 * topic and title. An opener blocks while its window is shown, so a probe is set up beforehand,
 * runs inside the blocking call, looks at the window and ends it. The tables hold pointers to
 * Navigator's member functions, so one test body serves many windows. The later tests go through
 * an envelope form instead, whose requests are first connected with answerRequestsOf().
 */
#include "1-platform/NetworkState.h"
#include "4-widgets/DataGrid.h"
#include "5-settings/CommonVar.h"
#include "6-addressbook/ui/FrmCorp.h"
#include "6-envelope/ui/FrmPost.h"
#include "6-envelope/ui/PrinterAccess.h"
#include "6-help/ui/HelpKey.h"
#include "6-help/ui/HelpWindow.h"
#include "7-app/ui/Navigator.h"
#include "support/EnvelopeData.h"
#include "support/ModalDialogs.h"
#include "support/NavigatorOpener.h"
#include "support/PdfPrintTarget.h"
#include "support/ScriptedPrintChoices.h"
#include "support/TestAppFolder.h"
#include "support/TestServices.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QtTest>
#include <memory>

// The Navigator is the one place that creates windows: each opener shows its
// window modally over the owner, and the envelope form's requests reach it.
class TestNavigator : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void openersShowTheirWindowOverTheOwner_data();
    void openersShowTheirWindowOverTheOwner();
    void f1OpensTheTopicOfEveryWindow_data();
    void f1OpensTheTopicOfEveryWindow();
    void recipientListMaintainsFromTheMainWindow();
    void formRequestsOpenTheirWindows_data();
    void formRequestsOpenTheirWindows();
    void pickedRecipientFillsTheForm();

private:
    // Holds what was read while the window was still open, because it may be gone once the opener
    // returns. The defaults match no expected window, so a test fails if nothing opened.
    struct Seen
    {
        QString name, title;
        QWidget* owner = nullptr;
        bool modal = false;
    };
    // Runs open() and records the first window that opens modally inside it.
    Seen seenWhile(const std::function<void()>& open);

    std::unique_ptr<TestAppFolder> m_app;
    std::unique_ptr<RecordingMessageBoxes> m_boxes;
    // Serves as the parent handed to the openers and lives as long as the test object, so it
    // outlasts the windows opened over it.
    QMainWindow m_owner;
};

void TestNavigator::init()
{
    m_app = std::make_unique<TestAppFolder>();
    QVERIFY(m_app->openDatabase());
    m_boxes = std::make_unique<RecordingMessageBoxes>();
    // Fixes the network state, so the result does not depend on the machine the test runs on.
    NetworkState::setOverride(false);
    CommonVar::LoadCommonSettings();
    // The profile and the recipient are added once the database is open.
    // pickedRecipientFillsTheForm later picks this recipient.
    QVERIFY(addSenderProfile(5, "鹭岛文具厂", "厦门市思明区", "361000"));
    QVERIFY(addRecipient("甲公司", "张三", "上海市", "200000"));
}

void TestNavigator::cleanup()
{
    // An empty value removes the override, so that the fixed state does not outlast the test.
    NetworkState::setOverride(std::nullopt);
    m_boxes.reset();
    m_app.reset();
}

TestNavigator::Seen TestNavigator::seenWhile(const std::function<void()>& open)
{
    Seen seen;
    // The probe must exist before open() is called and stay alive during it, since open() returns
    // only after the window has closed.
    WhenModal probe([&seen](QWidget* modal) {
        // With no modal window to look at, seen keeps its defaults and the caller's comparisons
        // fail.
        if (!modal)
            return;
        seen = {modal->objectName(), modal->windowTitle(), modal->parentWidget(), modal->isModal()};
        // Ends the window's modal loop; without this open() would not return.
        modal->close();
    });
    open();
    return seen;
}

void TestNavigator::openersShowTheirWindowOverTheOwner_data()
{
    // A row holds a pointer to a member function, which the test calls on its own Navigator with
    // m_owner as the argument.
    QTest::addColumn<Opener>("opener");
    QTest::addColumn<QString>("window");
    QTest::newRow("envelope form") << &Navigator::openEnvelopeForm << "FrmPost";
    QTest::newRow("sender profiles") << &Navigator::openSenderProfiles << "FrmBankIDManager";
    QTest::newRow("recipient list") << &Navigator::openRecipientList << "FrmCorp";
    QTest::newRow("history") << &Navigator::openHistoryList << "FrmListPost";
    QTest::newRow("help") << &Navigator::openHelp << "FrmHelp";
    QTest::newRow("about") << &Navigator::openAbout << "frmAbout";
    QTest::newRow("password") << &Navigator::openChangePassword << "FrmChgPwd";
    QTest::newRow("users") << &Navigator::openUserManager << "FrmUserManager";
    QTest::newRow("guide") << &Navigator::openGuide << "FrmGuide";
    QTest::newRow("size comparison") << &Navigator::openSizeComparison << "FrmPostDZB";
    QTest::newRow("envelope types") << &Navigator::openEnvelopeTypes << "FrmEnvelopeTypes";
}

void TestNavigator::openersShowTheirWindowOverTheOwner()
{
    QFETCH(Opener, opener);
    QFETCH(QString, window);
    Navigator navigator;
    const Seen seen = seenWhile([&] { (navigator.*opener)(&m_owner); });
    QCOMPARE(seen.name, window);
    QCOMPARE(seen.owner, &m_owner);
    QVERIFY(seen.modal);
}

void TestNavigator::f1OpensTheTopicOfEveryWindow_data()
{
    // Windows may share a page: the sender profiles and the recipient list both lead to
    // addresses.html.
    QTest::addColumn<Opener>("opener");
    QTest::addColumn<QString>("page");
    QTest::newRow("envelope form") << &Navigator::openEnvelopeForm << "envelope-form.html";
    QTest::newRow("sender profiles") << &Navigator::openSenderProfiles << "addresses.html";
    QTest::newRow("recipient list") << &Navigator::openRecipientList << "addresses.html";
    QTest::newRow("history") << &Navigator::openHistoryList << "reprint-export.html";
    QTest::newRow("batch") << &Navigator::openBatchPrint << "batch.html";
    QTest::newRow("about") << &Navigator::openAbout << "edition.html";
    QTest::newRow("password") << &Navigator::openChangePassword << "accounts.html";
    QTest::newRow("users") << &Navigator::openUserManager << "accounts.html";
    QTest::newRow("size comparison") << &Navigator::openSizeComparison << "direction.html";
    QTest::newRow("import") << &Navigator::openRecipientImport << "import.html";
    QTest::newRow("envelope types") << &Navigator::openEnvelopeTypes << "envelope-types.html";
}

void TestNavigator::f1OpensTheTopicOfEveryWindow()
{
    QFETCH(Opener, opener);
    QFETCH(QString, page);
    HelpKey::install();
    Navigator navigator;
    QString shown;
    WhenModal probe([&shown](QWidget* modal) {
        if (!modal)
            return;
        QTest::keyClick(modal, Qt::Key_F1);
        // The help window is looked up as a child of the modal one. If F1 opened none, shown stays
        // empty and the comparison after the opener fails.
        if (auto* help = modal->findChild<HelpWindow*>()) {
            shown = help->currentPage();
            // Help is closed before the window it belongs to, and closing that window then lets
            // the opener return.
            help->close();
        }
        modal->close();
    });
    (navigator.*opener)(&m_owner);
    QCOMPARE(shown, page);
}

void TestNavigator::recipientListMaintainsFromTheMainWindow()
{
    Navigator navigator;
    const Seen seen = seenWhile([&] { navigator.openRecipientList(&m_owner); });
    // Opened from the main window, the list has its maintenance title. Asked for by the envelope
    // form, it has the picking title given in the Command2 row below.
    QCOMPARE(seen.title, QString("收信人信息设置"));
}

void TestNavigator::formRequestsOpenTheirWindows_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("window");
    // An empty title means that the title is not checked for that row.
    QTest::addColumn<QString>("title");
    QTest::newRow("Command2") << "Command2"
                              << "FrmCorp"
                              << "选择收信人信息";
    QTest::newRow("Command3") << "Command3"
                              << "FrmBankIDManager"
                              << "";
    QTest::newRow("Command4") << "Command4"
                              << "FrmGuide"
                              << "";
    QTest::newRow("ToolBarSet") << "ToolBarSet"
                                << "FrmPrintSet"
                                << "";
    QTest::newRow("ToolBarPrint") << "ToolBarPrint"
                                  << "FrmPrintChoice"
                                  << "打印";
    QTest::newRow("ToolBarFind") << "ToolBarFind"
                                 << "FrmListPost"
                                 << "";
    QTest::newRow("ToolBarHelp") << "ToolBarHelp"
                                 << "FrmHelp"
                                 << "";
}

void TestNavigator::formRequestsOpenTheirWindows()
{
    QFETCH(QString, control);
    QFETCH(QString, window);
    QFETCH(QString, title);
    // The queues and the print dialog have to be in place before the click, as the ToolBarPrint
    // row expects the print choice window.
    InstalledQueues queues;
    PrintDialogInPlace printDialog; // as the program installs it
    Navigator navigator;
    FrmPost form;
    // Connects the form's requests to this Navigator, so it must come before the click.
    navigator.answerRequestsOf(&form);
    form.show();
    const Seen seen = seenWhile([&] {
        // The Command controls are push buttons and the ToolBar ones are actions, so a name that
        // is not found as a button is triggered as an action.
        if (auto* button = form.findChild<QPushButton*>(control))
            button->click();
        else
            form.findChild<QAction*>(control)->trigger();
    });
    QCOMPARE(seen.name, window);
    // The owner is the form that asked, not m_owner, so the new window lies over the form.
    QCOMPARE(seen.owner, &form);
    QVERIFY(seen.modal);
    if (!title.isEmpty())
        QCOMPARE(seen.title, title);
}

void TestNavigator::pickedRecipientFillsTheForm()
{
    Navigator navigator;
    FrmPost form;
    navigator.answerRequestsOf(&form);
    form.show();
    // Picks a recipient instead of closing the window. PickRecipient() must therefore end the
    // modal loop itself, or click() would not return.
    WhenModal probe([](QWidget* modal) {
        auto* list = qobject_cast<FrmCorp*>(modal);
        // A failing check leaves only the probe, not the test function around it.
        QVERIFY(list);
        // The form opens the list for choosing, the mode in which a picked entry goes back to it.
        QVERIFY(list->pickingMode());
        list->grid()->setCurrentCell(2, 1);
        list->PickRecipient();
    });
    form.findChild<QPushButton*>("Command2")->click();
    // Read after click() has returned, when the picked recipient's name must already be in the
    // form.
    QCOMPARE(form.findChild<QLineEdit*>("TxtClientName")->text(), QString("张三"));
}

// Supplies main() with an application object, which the widgets need. The moc output is included
// below because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestNavigator)
#include "test_navigator.moc"
