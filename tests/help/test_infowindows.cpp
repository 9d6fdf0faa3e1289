/*
 * Drives the welcome, help, guide and about windows with clicks, keys and pointer events, and
 * checks their texts, colours and effects. Recorders for message boxes and the desktop stand in a
 * test before the clicks they are to catch, so messages, opened addresses and started programs can
 * be compared as lists. Whether the computer counts as online is a flag in the common settings,
 * shared by all tests: init switches it off, and a test that needs it on sets it itself.
 */
#include "1-platform/AppSettings.h"
#include "5-settings/CommonVar.h"
#include "5-settings/ProgramVersion.h"
#include "6-help/ui/FrmGuide.h"
#include "6-help/ui/FrmHelp.h"
#include "6-help/ui/FrmTips.h"
#include "6-help/ui/HelpWindow.h"
#include "6-help/ui/frmAbout.h"
#include "7-app/ui/Startup.h"
#include "support/TestAppFolder.h"
#include "support/TestServices.h"

#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {
// The welcome, help and about windows must all give exactly this text when a site link is clicked
// offline.
const QString kOffline = QStringLiteral("您的电脑没有联上互联网，请联网后再进行操作！");

// Reads the colour from the widget's palette, so it reports what the window has set there without
// painting anything.
QColor textColour(QWidget* w)
{
    return w->palette().color(QPalette::WindowText);
}

// The event goes straight to the widget, so the real pointer plays no part and the effect can be
// checked on the next line. No leave event goes to the widget hovered before; a test that needs
// one sends it itself.
void hover(QWidget* w)
{
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(w, &enter);
}
} // namespace

class TestInfoWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void tipsEntersTheProgram_data();
    void tipsEntersTheProgram();
    void tipsPointerFeedback();
    void tipsSiteLinks();
    void helpTopics();
    void helpTopicOpensInTheHelpWindow();
    void helpStartsTheViewerEachClick();
    void helpSiteLinkOffline();
    void guideHints();
    void aboutWindow();

private:
    // Owned by this class: made in init, deleted in cleanup, and null in between.
    TestAppFolder* m_app = nullptr;
};

void TestInfoWindows::init()
{
    m_app = new TestAppFolder;
    // The flag outlives a single test. Without this line the value set in tipsSiteLinks would
    // reach the tests after it, and those expecting the offline message would fail.
    CommonVar::CommonSettings().FIsConnectNet = false;
}

void TestInfoWindows::cleanup()
{
    delete m_app;
    m_app = nullptr;
}

void TestInfoWindows::tipsEntersTheProgram_data()
{
    // The welcome window can be left by its link or by closing it, and both ways must go on to the
    // login.
    QTest::addColumn<bool>("byCloseBox");
    QTest::newRow("link") << false;
    QTest::newRow("close box") << true;
}

void TestInfoWindows::tipsEntersTheProgram()
{
    QFETCH(bool, byCloseBox);
    QStringList order;
    Startup startup(m_app->path());
    // Startup calls these two functions in place of real windows, and each notes its turn in the
    // list. The login one answers false, as only the order of the calls matters here.
    startup.showWelcome = [&] {
        FrmTips tips;
        // exec blocks until the window closes, so the action is queued beforehand and runs inside
        // its event loop. The window is the timer's context, so nothing runs once it is gone.
        QTimer::singleShot(0, &tips, [&] {
            order << "welcome";
            if (byCloseBox)
                tips.close();
            else
                QTest::mouseClick(tips.findChild<QLabel*>("Label10"), Qt::LeftButton);
        });
        tips.exec();
    };
    startup.showLogin = [&] {
        order << "login";
        return false;
    };
    startup.run();
    QCOMPARE(order, (QStringList{"welcome", "login"}));
}

void TestInfoWindows::tipsPointerFeedback()
{
    FrmTips tips;
    // A child widget counts as visible only while its window is shown, so the checks of the two
    // lines below depend on this call.
    tips.show();
    QCOMPARE(tips.windowTitle(), QString("欢迎使用鹭岚信封打印软件免费版"));
    auto* site = tips.findChild<QLabel*>("Label8");
    auto* enter = tips.findChild<QLabel*>("Label10");
    auto* frame = tips.findChild<QGroupBox*>("FrameNotice");
    auto* notice = tips.findChild<QLabel*>("LblNotice");
    auto* siteLine = tips.findChild<QFrame*>("Line1");
    auto* enterLine = tips.findChild<QFrame*>("Line2");
    QCOMPARE(site->text(), QString(">>点击浏览官方网站"));
    QCOMPARE(enter->text(), QString(">>点击此处进入软件"));
    QCOMPARE(enter->font().pointSize(), 24);
    QVERIFY(!notice->text().isEmpty());
    QVERIFY(!siteLine->isVisible() && !enterLine->isVisible());

    hover(site);
    QCOMPARE(textColour(site), QColor(Qt::red));
    QVERIFY(siteLine->isVisible() && !enterLine->isVisible());
    // The first link gets no leave event, so entering the second one must itself turn the first
    // blue again and hide its line.
    hover(enter);
    QCOMPARE(textColour(enter), QColor(Qt::red));
    QCOMPARE(textColour(site), QColor(Qt::blue));
    QVERIFY(!siteLine->isVisible() && enterLine->isVisible());
    // Entering the notice colours its frame too, and takes away the line under the link hovered
    // before.
    hover(notice);
    QCOMPARE(textColour(frame), QColor(Qt::red));
    QCOMPARE(textColour(notice), QColor(Qt::red));
    QVERIFY(!enterLine->isVisible());
    // The move is sent to the window itself, as when the pointer is over its bare surface. This
    // must put everything back to blue.
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), QPointF(2, 2), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(&tips, &move);
    for (QWidget* w : {static_cast<QWidget*>(site), static_cast<QWidget*>(enter),
                       static_cast<QWidget*>(frame), static_cast<QWidget*>(notice)})
        QCOMPARE(textColour(w), QColor(Qt::blue));
    QVERIFY(!siteLine->isVisible() && !enterLine->isVisible());
}

void TestInfoWindows::tipsSiteLinks()
{
    RecordingMessageBoxes boxes;
    RecordingDesktop desktop;
    FrmTips tips;
    tips.show();
    QTest::mouseClick(tips.findChild<QLabel*>("Label8"), Qt::LeftButton);
    QCOMPARE(boxes.texts(), QStringList{kOffline});
    QCOMPARE(boxes.last().caption, QString("鹭岚软件提示"));
    CommonVar::CommonSettings().FIsConnectNet = true;
    QTest::mouseClick(tips.findChild<QLabel*>("Image1"), Qt::LeftButton);
    QTest::mouseClick(tips.findChild<QLabel*>("Label8"), Qt::LeftButton);
    // Three clicks were made but two addresses are expected: the offline click opened nothing, and
    // the picture and the link each opened the site once.
    QCOMPARE(desktop.urls, (QStringList{AppSettings::makerSiteUrl(), AppSettings::makerSiteUrl()}));
    QVERIFY(tips.isVisible());
}

void TestInfoWindows::helpTopics()
{
    FrmHelp help;
    help.show();
    const QStringList captions{"首次如何使用操作软件(请点击后按方法参照操作）",
                               "信封打印不准，我该怎么调打印格式？",
                               "信封上已印刷好寄信人信息怎么办？",
                               "碰到地址名特别长一行打不下需要换行打怎么办？",
                               "填写信封的时候如何直接录入邮编?",
                               "信封太宽如何将横向打印改为纵向打印来调？",
                               "输入显示乱码和输入的汉字不一致怎么办？"};
    for (int i = 0; i < captions.size(); ++i) {
        // The labels are numbered from 1 and the captions from 0, so captions[0] belongs to
        // LblHelp1.
        auto* label = help.findChild<QLabel*>(QString("LblHelp%1").arg(i + 1));
        QVERIFY(label);
        QCOMPARE(label->text(), captions[i]);
        QVERIFY(label->font().underline() && label->font().bold());
    }
    QCOMPARE(textColour(help.findChild<QLabel*>("LblHelp2")), QColor(0, 192, 0));
    QCOMPARE(help.findChild<QLabel*>("LblTitle")->text(),
             QString("请点击下面相应的标题查看相应教程！"));
    QCOMPARE(help.palette().color(QPalette::Window), QColor(Qt::white));
    auto* exit = help.findChild<QPushButton*>("CmdExit");
    QCOMPARE(exit->text(), QString("退出帮助"));
    QTest::mouseClick(exit, Qt::LeftButton);
    QVERIFY(!help.isVisible());
}

void TestInfoWindows::helpTopicOpensInTheHelpWindow()
{
    RecordingMessageBoxes boxes;
    RecordingDesktop desktop;
    FrmHelp help;
    help.show();
    QTest::mouseClick(help.findChild<QLabel*>("LblHelp3"), Qt::LeftButton);
    // Here the help window is a child of the FrmHelp that opened it, so it is found below that
    // form and destroyed with it.
    auto* window = help.findChild<HelpWindow*>();
    QVERIFY(window && window->isVisible());
    QCOMPARE(window->currentPage(), QString("no-sender.html"));
    // A second topic uses the same window.
    QTest::mouseClick(help.findChild<QLabel*>("LblHelp6"), Qt::LeftButton);
    QCOMPARE(help.findChildren<HelpWindow*>().size(), 1);
    QCOMPARE(window->currentPage(), QString("direction.html"));
    QVERIFY(boxes.shown.isEmpty());
    QVERIFY(desktop.started.isEmpty());
    // Reading a page in the built-in window must leave no Help folder behind; the page is written
    // there for an outside viewer.
    QVERIFY(!QDir(m_app->path() + "Help").exists());
}

void TestInfoWindows::helpStartsTheViewerEachClick()
{
    RecordingMessageBoxes boxes;
    RecordingDesktop desktop;
    QDir().mkpath(m_app->path() + "QelData");
    // The blanks check that the setting is taken as one program name and not split into a program
    // and arguments.
    AppSettings::setValue("Help/Viewer", "viewer with blanks");
    FrmHelp help;
    help.show();
    QTest::mouseClick(help.findChild<QLabel*>("LblHelp2"), Qt::LeftButton);
    QTest::mouseClick(help.findChild<QLabel*>("LblHelp2"), Qt::LeftButton);
    QVERIFY(boxes.shown.isEmpty());
    QVERIFY(!help.findChild<HelpWindow*>());
    const QString file = m_app->path() + "Help/calibrate.html";
    const QStringList expected{"viewer with blanks", QDir::toNativeSeparators(file)};
    // Two clicks give two equal entries: each click starts the viewer again, with the page as its
    // one argument.
    QCOMPARE(desktop.started, (QList<QStringList>{expected, expected}));
    // The viewer is given a real file, so the page must have been written to the Help folder with
    // its text intact.
    QFile page(file);
    QVERIFY(page.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(page.readAll()).contains("票据整体左移"));

    // A viewer that does not start is named.
    desktop.startResult = false;
    QTest::mouseClick(help.findChild<QLabel*>("LblHelp2"), Qt::LeftButton);
    QCOMPARE(boxes.texts(), QStringList{"不能启动帮助查看程序：viewer with blanks"});
    QCOMPARE(boxes.last().caption, QString("鹭岚精简免费版提示"));
}

void TestInfoWindows::helpSiteLinkOffline()
{
    RecordingMessageBoxes boxes;
    FrmHelp help;
    help.show();
    QTest::mouseClick(help.findChild<QLabel*>("ImgSite"), Qt::LeftButton);
    QCOMPARE(boxes.texts(), QStringList{kOffline});
    QCOMPARE(boxes.last().caption, QString("鹭岚精简免费版提示"));
}

void TestInfoWindows::guideHints()
{
    FrmGuide guide;
    QCOMPARE(guide.windowTitle(), QString("信封填写快速操作指南"));
    QCOMPARE(FrmGuide::hints().size(), 7);
    for (int i = 1; i <= 7; ++i) {
        auto* label = guide.findChild<QLabel*>(QString("LblHint%1").arg(i));
        QVERIFY(label);
        // Each hint carries its own number in its text, so LblHint1 must start with 1、 and the
        // order of the hints matters.
        QVERIFY(label->text().startsWith(QString::number(i) + "、"));
        // Odd hints are red and even ones dark green: hint 1 gives i % 2 = 1 and red, hint 2 gives
        // 0 and green.
        QCOMPARE(textColour(label), i % 2 ? QColor(Qt::red) : QColor(0, 64, 0));
    }
}

void TestInfoWindows::aboutWindow()
{
    RecordingMessageBoxes boxes;
    frmAbout about;
    about.show();
    // The blank at the end of the title is part of the comparison.
    QCOMPARE(about.windowTitle(), QString("关于精简免费版 "));
    // The number comes from ProgramVersion, so the test needs no change when the version does.
    QCOMPARE(about.findChild<QLabel*>("lblVersion")->text(),
             "欢迎使用鹭岚信封打印软件免费版V" + ProgramVersion::shortText());
    QCOMPARE(about.findChild<QLabel*>("lblSlogan")->text(),
             QString("我们的努力使您的工作变得简单！"));
    QVERIFY(!about.findChild<QLabel*>("lblDescription")->text().isEmpty());
    // The licence, as LICENSE and the package name it.
    QVERIFY(about.findChild<QLabel*>("lblLicense")->text().contains("MIT 许可证"));
    auto* link = about.findChild<QLabel*>("lblWebSite");
    hover(link);
    QCOMPARE(textColour(link), QColor(Qt::red));
    QVERIFY(link->font().underline());
    // This link goes back to blue on its own leave event, which hover does not send.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(link, &leave);
    QCOMPARE(textColour(link), QColor(Qt::blue));
    QTest::mouseClick(link, Qt::LeftButton);
    QCOMPARE(boxes.texts(), QStringList{kOffline});
    auto* ok = about.findChild<QPushButton*>("cmdOK");
    QCOMPARE(ok->text(), QString("确定"));
    QVERIFY(ok->isDefault());
    // The key goes to the window and not to the button, so this checks that Escape closes it
    // whichever widget has the focus.
    QTest::keyClick(&about, Qt::Key_Escape);
    QVERIFY(!about.isVisible());
}

QTEST_MAIN(TestInfoWindows)
#include "test_infowindows.moc"
