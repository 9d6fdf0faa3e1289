#include "1-platform/NetworkState.h"
#include "5-settings/CommonVar.h"
#include "6-addressbook/BatchQueue.h"
#include "6-envelope/ui/FrmPost.h"
#include "6-envelope/ui/PrinterAccess.h"
#include "6-help/HelpTopics.h"
#include "6-maintenance/ui/FrmBackUp.h"
#include "6-maintenance/ui/FrmBeiFen.h"
#include "6-maintenance/ui/FrmFindBackFile.h"
#include "7-app/ui/FrmMain.h"
#include "7-app/ui/Navigator.h"
#include "support/EnvelopeData.h"
#include "support/ModalDialogs.h"
#include "support/TestAppFolder.h"
#include "support/TestServices.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QToolBar>
#include <QtTest>
#include <memory>

// Every window on a 1366x768 screen, at 100 % and (run again with
// QT_SCALE_FACTOR=1.5) at 150 %, where the screen is 910x512 logical pixels:
// the window fits the room a caption bar and a task bar leave, and each of its
// buttons, boxes and lists lies whole inside it.
class TestWindowFit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void windowFits_data();
    void windowFits();
    void maintenanceWindowsFit();
    void mainWindowKeepsEveryCommandInSight();

private:
    std::unique_ptr<TestAppFolder> m_app;
    std::unique_ptr<RecordingMessageBoxes> m_boxes;
    QMainWindow m_owner;
};

namespace {
double scale()
{
    return qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
               ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()
               : 1.0;
}

// 1366x768 less a caption bar and a task bar (some 70 pixels).
QSize room()
{
    return {int(1366 / scale()), int(768 / scale()) - 70};
}

// What does not fit: the window itself, or the controls it cuts; empty when
// everything does. The window is first made as small as the room, as the
// window manager would.
QStringList cut(QWidget* window)
{
    window->resize(window->size().boundedTo(room()));
    QCoreApplication::processEvents();
    QStringList problems;
    if (window->width() > room().width() || window->height() > room().height())
        problems << QStringLiteral("%1 %2x%3 in %4x%5")
                        .arg(window->objectName())
                        .arg(window->width())
                        .arg(window->height())
                        .arg(room().width())
                        .arg(room().height());
    const QList<QWidget*> controls = window->findChildren<QWidget*>();
    for (QWidget* w : controls) {
        const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                             qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractItemView*>(w);
        if (!control || !w->isVisible() || w->window() != window || w->objectName().isEmpty() ||
            w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        // Only what the window itself lays out (not a control scrolled inside a list).
        bool inScroller = false;
        for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
            if (qobject_cast<QAbstractItemView*>(p) ||
                p->objectName() == QLatin1String("qt_scrollarea_viewport"))
                inScroller = true;
        if (inScroller)
            continue;
        const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
        if (!window->rect().contains(r))
            problems << QStringLiteral("%1 at %2,%3 %4x%5")
                            .arg(w->objectName())
                            .arg(r.x())
                            .arg(r.y())
                            .arg(r.width())
                            .arg(r.height());
    }
    return problems;
}

using Opener = void (Navigator::*)(QWidget*);
} // namespace
Q_DECLARE_METATYPE(Opener)

void TestWindowFit::init()
{
    m_app = std::make_unique<TestAppFolder>();
    QVERIFY(m_app->openDatabase());
    m_boxes = std::make_unique<RecordingMessageBoxes>();
    NetworkState::setOverride(false);
    PrinterAccess::setInstalledOverride(true);
    CommonVar::LoadCommonSettings();
    QVERIFY(addSenderProfile(5, "鹭岛文具厂", "厦门市思明区", "361000"));
    QVERIFY(
        addRecipient("甲公司", "张三", "上海市浦东新区世纪大道一百号国际金融中心大厦", "200000"));
    BatchQueue::Added added;
    QVERIFY(BatchQueue::addRecipients({1}, &added));
}

void TestWindowFit::cleanup()
{
    PrinterAccess::setInstalledOverride(std::nullopt);
    NetworkState::setOverride(std::nullopt);
    m_boxes.reset();
    m_app.reset();
}

void TestWindowFit::windowFits_data()
{
    QTest::addColumn<Opener>("opener");
    QTest::newRow("FrmPost") << &Navigator::openEnvelopeForm;
    QTest::newRow("FrmBankIDManager") << &Navigator::openSenderProfiles;
    QTest::newRow("FrmCorp") << &Navigator::openRecipientList;
    QTest::newRow("FrmListPost") << &Navigator::openHistoryList;
    QTest::newRow("FrmImportRecipients") << &Navigator::openRecipientImport;
    QTest::newRow("FrmBatchPrint") << &Navigator::openBatchPrint;
    QTest::newRow("FrmHelp") << &Navigator::openHelp;
    QTest::newRow("frmAbout") << &Navigator::openAbout;
    QTest::newRow("FrmChgPwd") << &Navigator::openChangePassword;
    QTest::newRow("FrmUserManager") << &Navigator::openUserManager;
    QTest::newRow("FrmGuide") << &Navigator::openGuide;
    QTest::newRow("FrmPostDZB") << &Navigator::openSizeComparison;
    QTest::newRow("FrmEnvelopeTypes") << &Navigator::openEnvelopeTypes;
}

void TestWindowFit::windowFits()
{
    QFETCH(Opener, opener);
    Navigator navigator;
    QString opened;
    QStringList problems;
    WhenModal probe([&](QWidget* modal) {
        if (!modal)
            return;
        opened = modal->objectName();
        problems = cut(modal);
        modal->close();
    });
    (navigator.*opener)(&m_owner);
    QCOMPARE(opened, QString(QTest::currentDataTag()));
    // Still open: the two lists with their toolbar in the menu-bar place ask
    // for a square minimum taller than the room.
    QEXPECT_FAIL("FrmCorp", "the list window's minimum height is still too tall", Continue);
    QEXPECT_FAIL("FrmListPost", "the history's minimum height is still too tall", Continue);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join("; ")));
}

void TestWindowFit::maintenanceWindowsFit()
{
    FrmBeiFen main;
    FrmBackUp backup(&main);
    FrmFindBackFile restore(&main);
    for (QWidget* window : {static_cast<QWidget*>(&main), static_cast<QWidget*>(&backup),
                            static_cast<QWidget*>(&restore)}) {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const QStringList problems = cut(window);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join("; ")));
        window->close();
    }
}

void TestWindowFit::mainWindowKeepsEveryCommandInSight()
{
    Navigator navigator;
    FrmMain* main = navigator.openMainWindow();
    main->resize(room());
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main));
    auto* toolbar = main->findChild<QToolBar*>("ToolbarMain");
    QVERIFY(toolbar);
    QStringList hidden;
    for (QAction* a : toolbar->actions()) {
        if (a->isSeparator() || !a->isVisible())
            continue;
        QWidget* button = toolbar->widgetForAction(a);
        if (!button || !button->isVisible() ||
            !toolbar->rect().contains(QRect(button->mapTo(toolbar, QPoint()), button->size())))
            hidden << a->text();
    }
    QVERIFY2(hidden.isEmpty(), qPrintable(hidden.join(", ")));
    const QStringList problems = cut(main);
    main->close();
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join("; ")));
}

QTEST_MAIN(TestWindowFit)
#include "test_window_fit.moc"
