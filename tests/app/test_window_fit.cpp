#include "1-platform/NetworkState.h"
#include "4-widgets/ScreenFit.h"
#include "5-settings/CommonVar.h"
#include "6-addressbook/BatchQueue.h"
#include "6-envelope/ui/FrmPost.h"
#include "6-envelope/ui/PrinterAccess.h"
#include "6-help/HelpTopics.h"
#include "6-help/ui/HelpWindow.h"
#include "6-maintenance/ui/FrmBackUp.h"
#include "6-maintenance/ui/FrmBeiFen.h"
#include "6-maintenance/ui/FrmFindBackFile.h"
#include "7-app/ui/FrmMain.h"
#include "7-app/ui/Navigator.h"
#include "support/EnvelopeData.h"
#include "support/ModalDialogs.h"
#include "support/NavigatorOpener.h"
#include "support/PdfPrintTarget.h"
#include "support/TestAppFolder.h"
#include "support/TestServices.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QtTest>
#include <functional>
#include <memory>

// Every window on a 1366x768 screen, at 100 % and (run again with
// QT_SCALE_FACTOR=1.5 and 2) at 150 %, where the screen is 910x512 logical
// pixels, and 200 %, where it is 683x384: the window opens within the room a
// caption bar and a task bar leave, and each of its buttons, boxes and lists
// lies whole inside it, or, at 200 % only, inside a part that scrolls and can
// show it whole.
class TestWindowFit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void windowFits_data();
    void windowFits();
    void formWindowsFit_data();
    void formWindowsFit();
    void maintenanceWindowsFit();
    void helpWindowFits();
    void focusScrollsAControlIntoSight();
    void mainWindowKeepsEveryCommandInSight();

private:
    std::unique_ptr<TestAppFolder> m_app;
    std::unique_ptr<RecordingMessageBoxes> m_boxes;
    std::unique_ptr<InstalledQueues> m_queues;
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

// The commands of the window's toolbars that are not a button in sight
// (folded into a toolbar's overflow menu, or cut by the window).
QStringList hiddenCommands(QWidget* window)
{
    QStringList hidden;
    for (QToolBar* toolbar : window->findChildren<QToolBar*>()) {
        if (!toolbar->isVisible())
            continue;
        for (QAction* a : toolbar->actions()) {
            if (a->isSeparator() || !a->isVisible())
                continue;
            QWidget* button = toolbar->widgetForAction(a);
            if (!button || !button->isVisible() ||
                !window->rect().contains(QRect(button->mapTo(window, QPoint()), button->size())))
                hidden << a->text();
        }
    }
    return hidden;
}

// The part of window that scrolls w into sight: null when w lies in the
// window itself, or in a list or a page of text (inList).
QScrollArea* scrolledIn(QWidget* w, QWidget* window, bool* inList)
{
    *inList = false;
    for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(p))
            return area;
        if (qobject_cast<QAbstractScrollArea*>(p)) {
            *inList = true;
            return nullptr;
        }
    }
    return nullptr;
}

QString placed(QWidget* w, const QRect& r)
{
    return QStringLiteral("%1 at %2,%3 %4x%5")
        .arg(w->objectName())
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height());
}

// What does not fit: the window itself, or the controls and commands it
// cuts; empty when everything does. A window is checked at the size it opened
// (a maximised one as the window manager would place it: filling the room, as
// the offscreen platform would give it the whole screen) and once more made as
// small as the room.
QStringList cut(QWidget* window)
{
    QStringList problems;
    if (window->isMaximized()) {
        window->setWindowState(window->windowState() & ~Qt::WindowMaximized);
        window->resize(room());
    } else if (window->width() > room().width() || window->height() > room().height()) {
        problems << QStringLiteral("%1 opens at %2x%3 in %4x%5")
                        .arg(window->objectName())
                        .arg(window->width())
                        .arg(window->height())
                        .arg(room().width())
                        .arg(room().height());
        window->resize(window->size().boundedTo(room()));
    }
    QCoreApplication::processEvents();
    for (const QString& command : hiddenCommands(window))
        problems << QStringLiteral("command %1 out of sight").arg(command);
    if (window->width() > room().width() || window->height() > room().height())
        problems << QStringLiteral("%1 %2x%3 in %4x%5")
                        .arg(window->objectName())
                        .arg(window->width())
                        .arg(window->height())
                        .arg(room().width())
                        .arg(room().height());
    // Where the window fits, a part that scrolls only for a small screen does not.
    if (scale() < 2) {
        for (FitScrollArea* area : window->findChildren<FitScrollArea*>()) {
            if (area->isVisible() && (area->verticalScrollBar()->isVisible() ||
                                      area->horizontalScrollBar()->isVisible()))
                problems << QStringLiteral("%1 scrolls: %2x%3 in %4x%5")
                                .arg(area->objectName())
                                .arg(area->widget()->width())
                                .arg(area->widget()->height())
                                .arg(area->viewport()->width())
                                .arg(area->viewport()->height());
        }
    }
    const QList<QWidget*> controls = window->findChildren<QWidget*>();
    for (QWidget* w : controls) {
        const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                             qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractItemView*>(w);
        if (!control || !w->isVisible() || w->window() != window || w->objectName().isEmpty() ||
            w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        // Only what the window itself lays out (not a control scrolled inside a list).
        bool inList = false;
        QScrollArea* area = scrolledIn(w, window, &inList);
        if (inList)
            continue;
        if (area) {
            // Reached by scrolling: the part lies in the window and its
            // viewport can show the control whole (a list, which scrolls its
            // rows itself, at least at the size it needs for that).
            const QRect a(area->mapTo(window, QPoint(0, 0)), area->size());
            const QSize view = area->viewport()->size();
            const QSize shown = qobject_cast<QAbstractItemView*>(w)
                                    ? w->size().boundedTo(w->minimumSizeHint())
                                    : w->size();
            if (!window->rect().contains(a))
                problems << placed(area, a);
            else if (shown.width() > view.width() || shown.height() > view.height())
                problems << placed(w, QRect(QPoint(), w->size())) +
                                QStringLiteral(" in a view of %1x%2")
                                    .arg(view.width())
                                    .arg(view.height());
            continue;
        }
        const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
        if (!window->rect().contains(r))
            problems << placed(w, r);
    }
    return problems;
}

using FormOpener = void (Navigator::*)(FrmPost*);

// The window `open` shows modally, by its name, and what of it is cut; the
// window is closed again.
struct OpenedWindow
{
    QString name;
    QStringList problems;
};
OpenedWindow openAndMeasure(const std::function<void()>& open)
{
    OpenedWindow opened;
    WhenModal probe([&](QWidget* modal) {
        if (!modal)
            return;
        opened.name = modal->objectName();
        opened.problems = cut(modal);
        modal->close();
    });
    open();
    return opened;
}
} // namespace
Q_DECLARE_METATYPE(FormOpener)

void TestWindowFit::init()
{
    m_app = std::make_unique<TestAppFolder>();
    QVERIFY(m_app->openDatabase());
    m_boxes = std::make_unique<RecordingMessageBoxes>();
    NetworkState::setOverride(false);
    m_queues = std::make_unique<InstalledQueues>();
    CommonVar::LoadCommonSettings();
    QVERIFY(addSenderProfile(5, "鹭岛文具厂", "厦门市思明区", "361000"));
    QVERIFY(
        addRecipient("甲公司", "张三", "上海市浦东新区世纪大道一百号国际金融中心大厦", "200000"));
    BatchQueue::Added added;
    QVERIFY(BatchQueue::addRecipients({1}, &added));
}

void TestWindowFit::cleanup()
{
    m_queues.reset();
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
    const OpenedWindow opened = openAndMeasure([&] { (navigator.*opener)(&m_owner); });
    QCOMPARE(opened.name, QString(QTest::currentDataTag()));
    QVERIFY2(opened.problems.isEmpty(), qPrintable(opened.problems.join("; ")));
}

// The windows the envelope form opens over itself.
void TestWindowFit::formWindowsFit_data()
{
    QTest::addColumn<FormOpener>("opener");
    QTest::addColumn<QString>("window");
    QTest::newRow("print settings") << &Navigator::openPrintSettings << "FrmPrintSet";
    QTest::newRow("preview") << &Navigator::openPrintPreview << "FrmPrintPreview";
    QTest::newRow("recipient picker") << &Navigator::openRecipientPicker << "FrmCorp";
}

void TestWindowFit::formWindowsFit()
{
    QFETCH(FormOpener, opener);
    QFETCH(QString, window);
    Navigator navigator;
    FrmPost form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const OpenedWindow opened = openAndMeasure([&] { (navigator.*opener)(&form); });
    QCOMPARE(opened.name, window);
    QVERIFY2(opened.problems.isEmpty(), qPrintable(opened.problems.join("; ")));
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

// The help pages' own window (F1), which is not modal.
void TestWindowFit::helpWindowFits()
{
    HelpWindow* help = HelpWindow::showPage(&m_owner, HelpTopics::pages().value(0));
    QVERIFY(QTest::qWaitForWindowExposed(help));
    const QStringList problems = cut(help);
    help->close();
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join("; ")));
}

// Where the envelope scrolls (at 200 %), the box the form or the operator
// moves to comes into sight.
void TestWindowFit::focusScrollsAControlIntoSight()
{
    FrmPost form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto* area = form.findChild<QScrollArea*>("ScrollPicture");
    QVERIFY(area);
    if (area->verticalScrollBar()->maximum() == 0)
        QSKIP("the envelope fits this screen whole");
    QWidget* lowest = nullptr;
    for (QLineEdit* box : form.pictureBox()->findChildren<QLineEdit*>())
        if (box->isVisible() && !box->objectName().isEmpty() &&
            (!lowest || box->mapTo(form.pictureBox(), QPoint()).y() >
                            lowest->mapTo(form.pictureBox(), QPoint()).y()))
            lowest = box;
    QVERIFY(lowest);
    const auto inSight = [&](QWidget* w) {
        return area->viewport()->rect().contains(
            QRect(w->mapTo(area->viewport(), QPoint()), w->size()));
    };
    QVERIFY2(!inSight(lowest), qPrintable(lowest->objectName()));
    lowest->setFocus();
    QTRY_VERIFY2(inSight(lowest), qPrintable(lowest->objectName()));
    QWidget* organisation = form.findChild<QWidget*>("CmbClientName");
    organisation->setFocus();
    QTRY_VERIFY(inSight(organisation));
}

void TestWindowFit::mainWindowKeepsEveryCommandInSight()
{
    Navigator navigator;
    FrmMain* main = navigator.openMainWindow();
    main->resize(room());
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main));
    QVERIFY(main->findChild<QToolBar*>("ToolbarMain"));
    const QStringList hidden = hiddenCommands(main);
    QVERIFY2(hidden.isEmpty(), qPrintable(hidden.join(", ")));
    const QStringList problems = cut(main);
    main->close();
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join("; ")));
}

QTEST_MAIN(TestWindowFit)
#include "test_window_fit.moc"
