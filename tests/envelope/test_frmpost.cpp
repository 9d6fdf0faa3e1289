/*
 * Drives the envelope form against a test database and checks what it shows, asks, prints and
 * saves. Tests insert sender profiles and recipients first, then build FrmPost, since the form
 * reads them while it opens. Controls are looked up by object name and toolbar commands by action
 * name, so those names are part of the contract checked here. Messages go to a recorder that also
 * hands back queued answers, and print output goes to a temporary PDF whose words and positions
 * are read back. Both must be set up before the command that needs them, because commands finish
 * before trigger() returns.
 */
#include "1-platform/AppPaths.h"
#include "1-platform/ui/QtBackends.h"
#include "2-db/StandardEnvelopes.h"
#include "4-widgets/ScreenFit.h"
#include "4-widgets/WindowLook.h"
#include "4-widgets/ZuziZozoInput.h"
#include "5-settings/CommonVar.h"
#include "6-envelope/EnvelopeSaver.h"
#include "6-envelope/ui/FrmPost.h"
#include "6-envelope/ui/PrinterAccess.h"
#include "7-app/ui/Navigator.h"
#include "support/EnvelopeData.h"
#include "support/ModalDialogs.h"
#include "support/PdfPrintTarget.h"
#include "support/PdfText.h"
#include "support/TestAppFolder.h"
#include "support/TestServices.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

namespace {
// Both the print and the settings command must show this exact text when there is no print queue;
// only their captions differ.
const QString kNoPrinter = QStringLiteral("您的计算机没有安装打印机，请安装打印机后再进行此操作！");
const QString kConfirm = QStringLiteral(
    "请按确认键开始信封打印，按取消键放弃打印！打印完毕请点击填写信封开具新的信封！");

// The search covers nested children and needs both the type and the object name to match. A miss
// returns null after a warning, so the log names the control before a caller uses the pointer.
template <typename T = QWidget> T* formChild(QWidget* form, const char* name)
{
    T* w = form->findChild<T*>(QString::fromLatin1(name));
    if (!w)
        qWarning() << "no control" << name;
    return w;
}

// A failed QVERIFY2 returns from this helper alone: the failure is recorded, but the calling test
// carries on with its next line. The action's slots run inside trigger(), so their effects can be
// checked straight afterwards.
void trigger(QWidget* form, const char* key)
{
    QAction* action = form->findChild<QAction*>(QString::fromLatin1(key));
    QVERIFY2(action, key);
    action->trigger();
}

// The operator picks an entry from the list (what the list's popup does).
void pickEntry(QComboBox* box, int index)
{
    // setCurrentIndex() does not emit activated(), which Qt reserves for a user's choice. The
    // signal is therefore emitted by hand; without it, code that listens for a real pick would not
    // run.
    box->setCurrentIndex(index);
    Q_EMIT box->activated(index);
}

QStringList comboTexts(QComboBox* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

QSize pictureSize(const QString& code)
{
    // The folder string must already end in a separator, as the code is appended directly. An
    // unreadable picture gives a null image and so a size of 0x0.
    return QImage(AppPaths::pictureFolder() + code + QStringLiteral(".png")).size();
}

// A PDF file the form's print command writes into instead of the default printer.
struct PdfPrinter
{
    // The member order matters: the file path is built from dir, and target is built from the
    // path. Destruction runs the other way, so the target is gone before the temporary folder is
    // removed.
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("form.pdf"));
    PdfPrintTarget target{file};
};
} // namespace

// Qt Test runs a slot once for each row of its _data twin, and runs init() and cleanup() around
// each of those runs. Rows therefore share no database, recorded messages or queued answers.
class TestFrmPost : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void opensWithOneEntryPerProfile();
    void eachProfileIsItsOwnEntry();
    void openingWithoutData_data();
    void openingWithoutData();
    void controlsFollowTheLayout_data();
    void controlsFollowTheLayout();
    void brokenLayoutClosesTheForm_data();
    void brokenLayoutClosesTheForm();
    void missingPictureKeepsTheFormOpen();
    void newEnvelopeKeepsSenderAndType();
    void commandsWithoutPrinter_data();
    void commandsWithoutPrinter();
    void printAsksFirst_data();
    void printAsksFirst();
    void filledFormPrintsAtLayoutPositions();
    void printingSavesToTheHistoryOnlyWhenAsked_data();
    void printingSavesToTheHistoryOnlyWhenAsked();
    void settingsDialogThenReload();
    void tipsChoiceForEveryType_data();
    void tipsChoiceForEveryType();
    void enterMovesOn_data();
    void enterMovesOn();
    void saveThroughToolbar();
    void historyOpensTheList();
    void closeDropsLayoutAndLook();
    void escOnAFilledFormAsks_data();
    void escOnAFilledFormAsks();
    void enterInTheCloseQuestionKeepsTheEnvelope();
    void keysPrintAndSave();
    void recipientListsSayWhatTheyTake();

private:
    // The pointers allow a fresh set for each run and a chosen order of teardown. They also let
    // one test drop m_boxes for a while to meet the real message box.
    std::unique_ptr<TestAppFolder> m_app;
    std::unique_ptr<RecordingMessageBoxes> m_boxes;
    std::unique_ptr<InstalledQueues> m_queues;
};

void TestFrmPost::init()
{
    // The folder comes first because the database is opened through it. If opening fails, init()
    // stops there and the later pointers stay null, which reset() in cleanup() accepts.
    m_app = std::make_unique<TestAppFolder>();
    QVERIFY(m_app->openDatabase());
    m_boxes = std::make_unique<RecordingMessageBoxes>();
    m_queues = std::make_unique<InstalledQueues>();
}

void TestFrmPost::cleanup()
{
    // Released in the reverse order of init(), so the folder and its database outlast the helpers
    // made after them.
    m_queues.reset();
    m_boxes.reset();
    m_app.reset();
}

// Covers the state right after opening and then one change of type. The ids 5, 1 and 2 go in, and
// the list shows B6, C4, DL, so the entry at index 2 has to carry id 5 as its data.
void TestFrmPost::opensWithOneEntryPerProfile()
{
    // Inserted out of order: the list follows the type names.
    QVERIFY(addSenderProfile(5, "鹭岛文具厂", "厦门市思明区", "361000"));
    QVERIFY(addSenderProfile(1, "北京图书馆", "北京市海淀区", "100081"));
    QVERIFY(addSenderProfile(2));
    // With one recipient in the address book the notice about an empty one does not appear, so the
    // later checks can demand that no message was shown.
    QVERIFY(addRecipient("甲公司", "张三", "上海市", "200000"));

    FrmPost form;
    QVERIFY(!form.closedOnLoad());
    QCOMPARE(m_boxes->texts(), QStringList());
    auto* types = formChild<QComboBox>(&form, "CmbSelBank");
    QCOMPARE(comboTexts(types), (QStringList{"B6号信封", "C4号信封", "DL号信封"}));
    QCOMPARE(types->itemData(2).toInt(), 5);
    QCOMPARE(types->currentIndex(), 0);
    QCOMPARE(form.windowTitle(), QString("打印B6号信封"));
    QCOMPARE(formChild<QLineEdit>(&form, "TxtSelfName")->text(), QString("北京图书馆"));
    QCOMPARE(formChild<QLineEdit>(&form, "TxtChuBankAdd")->text(), QString("北京市海淀区"));
    QCOMPARE(formChild<ZuziZozoInput>(&form, "ZuziZozoInput2")->text(), QString("100081"));
    QCOMPARE(form.pictureBox()->size(), pictureSize("B6"));
    QCOMPARE(form.layout().page().postId, 1);

    // A new envelope: recipient lists filled, nothing chosen, fixed texts set.
    auto* org = formChild<QComboBox>(&form, "CmbClientName");
    QCOMPARE(comboTexts(org), QStringList{"甲公司"});
    QCOMPARE(org->currentIndex(), -1);
    QCOMPARE(formChild<QLineEdit>(&form, "TxtClientName")->text(), QString());
    QCOMPARE(formChild<QLineEdit>(&form, "TxtQinJi")->text(), QString("请  寄："));
    QCOMPARE(formChild<QLineEdit>(&form, "TxtShou")->text(), QString("收"));

    // A plain index change is enough to load another type: title, sender fields, picture and
    // layout must all follow. The recipient list differs, as tests fill the recipient through
    // pickEntry(), which emits activated() too.
    types->setCurrentIndex(2);
    QCOMPARE(form.windowTitle(), QString("打印DL号信封"));
    QCOMPARE(formChild<QLineEdit>(&form, "TxtSelfName")->text(), QString("鹭岛文具厂"));
    QCOMPARE(formChild<ZuziZozoInput>(&form, "ZuziZozoInput2")->text(), QString("361000"));
    QCOMPARE(form.pictureBox()->size(), pictureSize("DL"));
    QCOMPARE(form.layout().page().postId, 5);
    QCOMPARE(m_boxes->texts(), QStringList());
}

// Two profiles share type 5, so the type id cannot tell which one was loaded. The sender's name,
// address and code are compared as well, which would expose a lookup that stops at the first
// profile of that type.
void TestFrmPost::eachProfileIsItsOwnEntry()
{
    QVERIFY(addSenderProfile(5, "第一厂", "一路", "111111"));
    QVERIFY(addSenderProfile(1, "图书馆", "北京", "100081"));
    QVERIFY(addSenderProfile(5, "第二厂", "二路", "222222"));
    QVERIFY(addRecipient("甲公司", "张三", "上海市", "200000"));
    FrmPost form;
    auto* types = formChild<QComboBox>(&form, "CmbSelBank");
    // A type with one profile keeps its plain name; two profiles of one type
    // are told apart by their organisation.
    QCOMPARE(comboTexts(types),
             (QStringList{"B6号信封", "DL号信封 – 第一厂", "DL号信封 – 第二厂"}));

    // Gathers what the screen shows and what envelope() returns, so that one comparison covers
    // both. The defaulted operator== compares member by member, including the nested sender, and
    // so needs Sender to be comparable too.
    struct Loaded
    {
        QString title, corp, address, code;
        int postId;
        Envelope::Sender sender;
        QString typeName;
        bool operator==(const Loaded&) const = default;
    };
    // Reads the form afresh on each call, so the same lambda serves after each change of entry.
    // typeName is expected without the organisation suffix, although the list entry carries it.
    auto loaded = [&form] {
        const Envelope e = form.envelope();
        return Loaded{form.windowTitle(),
                      formChild<QLineEdit>(&form, "TxtSelfName")->text(),
                      formChild<QLineEdit>(&form, "TxtChuBankAdd")->text(),
                      formChild<ZuziZozoInput>(&form, "ZuziZozoInput2")->text(),
                      form.layout().page().postId,
                      e.sender,
                      e.typeName};
    };
    types->setCurrentIndex(1);
    QVERIFY(loaded() == (Loaded{"打印DL号信封",
                                "第一厂",
                                "一路",
                                "111111",
                                5,
                                {"第一厂", "一路", "111111"},
                                "DL号信封"}));
    types->setCurrentIndex(2);
    QVERIFY(loaded() == (Loaded{"打印DL号信封",
                                "第二厂",
                                "二路",
                                "222222",
                                5,
                                {"第二厂", "二路", "222222"},
                                "DL号信封"}));

    // Saved under the type's own name, so the history finds the type.
    QVERIFY(markOperatorLoggedIn());
    // Name and address are filled in before saving; an empty recipient name would be refused, as
    // saveThroughToolbar() shows.
    formChild<QLineEdit>(&form, "TxtClientName")->setText("张三");
    formChild<QComboBox>(&form, "CmbClientAdd")->setEditText("上海市");
    trigger(&form, "ToolBarSave");
    QCOMPARE(m_boxes->texts().last(), QString("保存成功"));
    // Joining the columns lets one query value check them together. In SQL a NULL in any of them
    // makes the whole result NULL, so a missing column fails the comparison as well.
    QCOMPARE(queryValue("SELECT FPostId || '|' || FPostType || '|' || FOwnNameCorp "
                        "FROM Qel_ZuziZozoSave")
                 .toString(),
             QString("5|DL号信封|第二厂"));
}

void TestFrmPost::openingWithoutData_data()
{
    QTest::addColumn<bool>("profile");
    QTest::addColumn<bool>("recipient");
    QTest::addColumn<QStringList>("messages");
    // Without a profile the type list is empty, so the form reports the missing profile and then
    // that there is no type to load a layout for. The order of the messages is part of the
    // expectation.
    QTest::newRow("no sender profile")
        << false << true
        << QStringList{"未进行开户行设置！", "没有选择信封类型，无法载入信封格式。"};
    // Opening fills the recipient lists once, so the notice shows once.
    QTest::newRow("empty address book")
        << true << false << QStringList{"请对客户信息进行维护后再运行此功能!"};
}

// Each row leaves out one kind of data. Missing data must give a notice and not close the form,
// unlike the broken layout in brokenLayoutClosesTheForm().
void TestFrmPost::openingWithoutData()
{
    QFETCH(bool, profile);
    QFETCH(bool, recipient);
    QFETCH(QStringList, messages);
    if (profile)
        QVERIFY(addSenderProfile(5, "厂"));
    if (recipient)
        QVERIFY(addRecipient("甲公司", "张三", "上海市", "200000"));

    FrmPost form;
    QCOMPARE(m_boxes->texts(), messages);
    for (const MessageShown& m : m_boxes->shown) {
        QCOMPARE(m.caption, QString("提示"));
        QCOMPARE(m.icon, MsgIcon::Information);
    }
    // The form stays open either way; the fields can still be typed.
    QVERIFY(!form.closedOnLoad());
    QCOMPARE(formChild<QComboBox>(&form, "CmbSelBank")->count(), profile ? 1 : 0);
    QCOMPARE(formChild<QComboBox>(&form, "CmbClientName")->count(), recipient ? 1 : 0);
    QCOMPARE(formChild<QLineEdit>(&form, "TxtShou")->text(), QString("收"));

    // A new envelope reports the empty address book again, as it reads it again.
    m_boxes->clear();
    trigger(&form, "ToolBarNew");
    // Counts entries equal to this one text and ignores other messages. In the row without a
    // profile a recipient exists, so 0 is expected; with the empty address book it must appear
    // exactly once after the clear.
    QCOMPARE(m_boxes->texts().count("请对客户信息进行维护后再运行此功能!"), recipient ? 0 : 1);
}

void TestFrmPost::controlsFollowTheLayout_data()
{
    QTest::addColumn<int>("postId");
    QTest::addColumn<QString>("code");
    // Rows come from the table of standard types, so a type added there is tested without a change
    // here. It then needs a picture named after its code.
    for (const StandardEnvelopes::Type& t : StandardEnvelopes::all())
        QTest::newRow(qPrintable(t.code)) << t.postId << t.code;
}

// Compares each control with its layout item, then checks that the window as a whole fits. The
// form is shown and exposed first, because sizes and toolbar visibility are not settled before
// that.
void TestFrmPost::controlsFollowTheLayout()
{
    QFETCH(int, postId);
    QFETCH(QString, code);
    QVERIFY(addSenderProfile(postId, "厂"));
    QVERIFY(addRecipient("甲公司", "张三", "上海市", "200000"));
    FrmPost form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(m_boxes->texts(), QStringList());
    QCOMPARE(form.pictureBox()->size(), pictureSize(code));

    const QList<LayoutItem> items = form.layout().items();
    // Guards against a loop that passes because there was little or nothing to check.
    QVERIFY(items.size() >= 10);
    bool someHidden = false;
    for (const LayoutItem& item : items) {
        QWidget* control = form.findChild<QWidget*>(item.fieldName);
        QVERIFY2(control, qPrintable(item.fieldName));
        QCOMPARE(control->parentWidget(), form.pictureBox());
        // isHidden() tells whether the control itself was hidden, whatever the state of its
        // parents. isVisible() would also depend on the windows around it.
        QCOMPARE(control->isHidden(), item.notVisible);
        // Remembers whether any item was hidden, so the check after the loops can prove that the
        // hiding branch was met for this type.
        someHidden |= item.notVisible;
        const QRect g = control->geometry();
        // The phone, placed over "请  寄：", moves down under it.
        if (item.fieldName == "TxtClientPhone")
            QVERIFY(g.topLeft().x() == qRound(item.fieldX) && g.top() >= qRound(item.fieldY));
        else
            QCOMPARE(g.topLeft(), QPoint(qRound(item.fieldX), qRound(item.fieldY)));
        // Layout values may be fractions while widgets sit on whole pixels, so each side is
        // rounded: a width of 120.6 becomes 121.
        QCOMPARE(g.width(), qRound(item.fieldW));
        // A drop-down list keeps its own height; a text box the layout's,
        // unless the box below begins inside it: then it ends there.
        if (!qobject_cast<QComboBox*>(control))
            QVERIFY2(g.height() == qRound(item.fieldH) ||
                         (g.height() < qRound(item.fieldH) && qobject_cast<QLineEdit*>(control)),
                     qPrintable(item.fieldName));
        QVERIFY2(form.pictureBox()->rect().contains(g), qPrintable(item.fieldName));
    }
    // No two of the visible text boxes and lists overlap (the sender's
    // organisation used to reach into its address).
    const QStringList boxes{"TxtSelfName", "TxtChuBankAdd", "TxtClientName",
                            "TxtQinJi",    "TxtShou",       "TxtClientPhone"};
    for (const QString& a : boxes)
        for (const QString& b : boxes) {
            // Both loops run over the same list, so each pair is met twice and each box once with
            // itself, which a != b skips. Hidden boxes may overlap, as the operator does not see
            // them.
            QWidget* wa = formChild(&form, a.toLatin1().constData());
            QWidget* wb = formChild(&form, b.toLatin1().constData());
            if (a != b && !wa->isHidden() && !wb->isHidden())
                QVERIFY2(!wa->geometry().intersects(wb->geometry()), qPrintable(a + "/" + b));
        }
    QVERIFY(someHidden);
    QVERIFY(formChild(&form, "TxtClientAdd")->isHidden());
    QCOMPARE(formChild<ZuziZozoInput>(&form, "ZuziZozoInput1")->boxCount(), 6);

    // The whole form, caption bar included, fits a 1366x768 screen.
    constexpr int kCaptionBar = 32;
    // Leaving 32 pixels for the caption bar means the form itself may be at most 736 pixels high.
    QVERIFY2(form.width() <= 1366, qPrintable(QString::number(form.width())));
    QVERIFY2(form.height() + kCaptionBar <= 768, qPrintable(QString::number(form.height())));
    // The picture and the row of buttons below it are inside the window; only
    // on a screen smaller than the envelope (the offscreen one here is 800x600,
    // smaller than C4) the window takes the screen's room and the picture
    // scrolls inside it.
    const QRect picture(form.pictureBox()->mapTo(&form, QPoint(0, 0)), form.pictureBox()->size());
    auto* pictureScroll = formChild<QScrollArea>(&form, "ScrollPicture");
    QVERIFY(form.rect().contains(
        QRect(pictureScroll->mapTo(&form, QPoint(0, 0)), pictureScroll->size())));
    const QSize room = WindowRoom(&form);
    // QRect::right() is left + width - 1, so a picture 800 wide at x = 0 ends at 799 and fits a
    // form 800 wide. Below the picture 80 pixels are kept for the buttons. Either check may
    // instead be met by a window that fills the room available.
    QVERIFY(picture.right() < form.width() || form.width() == room.width());
    QVERIFY(picture.bottom() < form.height() - 80 || form.height() == room.height());
    // Every toolbar command shows, none folded away behind the toolbar's extension.
    auto* toolBar = formChild<QToolBar>(&form, "ToolBarFrm");
    for (QAction* a : toolBar->actions())
        if (!a->isSeparator())
            QVERIFY2(toolBar->widgetForAction(a)->isVisible(), qPrintable(a->objectName()));
    for (const char* name : {"Command2", "Command3", "PicAd"}) {
        QWidget* w = formChild(&form, name);
        QVERIFY2(form.rect().contains(QRect(w->mapTo(&form, QPoint(0, 0)), w->size())), name);
    }
}

void TestFrmPost::brokenLayoutClosesTheForm_data()
{
    QTest::addColumn<QString>("breakIt");
    QTest::addColumn<QString>("message");
    // The rows break the layout at its two levels: the type's page row, or the field items that
    // hang on it. Each has its own message, so the test also shows which level the form found
    // missing.
    QTest::newRow("no page row") << "DELETE FROM Qel_ZuziZozoTypeList WHERE FPostID = 5"
                                 << "数据库单据设置信息不完整!请与系统管理员联系!";
    QTest::newRow("no items") << "DELETE FROM Qel_ZuziZozoTypeListEntry WHERE FPostItemID = "
                                 "(SELECT FPostItemID FROM Qel_ZuziZozoTypeList WHERE FPostID = 5)"
                              << "字段信息表不完整，请核实后在运行本模块!";
}

// A type without a usable layout must close the form, both when the operator switches to it and
// when it is the first one loaded.
void TestFrmPost::brokenLayoutClosesTheForm()
{
    QFETCH(QString, breakIt);
    QFETCH(QString, message);
    QVERIFY(addSenderProfile(1, "图书馆"));
    QVERIFY(addSenderProfile(5, "厂"));
    QVERIFY(addRecipient("甲公司", "张三", "上海市", "200000"));
    // The damage is done before the form is built. Type 1 stays intact and is listed first, so the
    // form still opens normally, and the fault shows when index 1 is chosen.
    QVERIFY(execSql(breakIt));

    // Changing to the broken type closes the open form.
    {
        FrmPost form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(m_boxes->texts(), QStringList());
        formChild<QComboBox>(&form, "CmbSelBank")->setCurrentIndex(1);
        QVERIFY(!form.isVisible());
        QCOMPARE(m_boxes->texts(), QStringList{message});
        QCOMPARE(m_boxes->last().caption, QString("错误提示"));
        QCOMPARE(m_boxes->last().icon, MsgIcon::Information);
    }

    // Opening on the broken type: the message once, and the form never shows.
    QVERIFY(execSql("DELETE FROM Qel_ZuziZozoNoIDList WHERE FPostID = 1"));
    m_boxes->clear();
    bool shown = false;
    // The probe is set up before the call because a modal dialog would block it. If a dialog did
    // appear, the probe records it and closes it, so the test fails and does not hang.
    WhenModal probe([&shown](QWidget* modal) {
        if (modal) {
            shown = true;
            modal->close();
        }
    });
    Navigator().openEnvelopeForm(nullptr);
    QCoreApplication::processEvents();
    // An inactive timer means the probe has finished looking. Without this check, shown == false
    // could merely mean that it had not run yet.
    QVERIFY(!probe.timer.isActive());
    QVERIFY(!shown);
    QCOMPARE(m_boxes->texts(), QStringList{message});
}

// A missing picture is treated more mildly than a missing layout: the form stays open with one
// notice that names the file.
void TestFrmPost::missingPictureKeepsTheFormOpen()
{
    QVERIFY(addSenderProfile(1, "图书馆"));
    QVERIFY(addSenderProfile(5, "厂"));
    QVERIFY(addRecipient("甲公司", "张三", "上海市", "200000"));
    const QString missing = AppPaths::pictureFolder() + QStringLiteral("DL.png");
    // The removal has to succeed, since the form would otherwise load the type normally and there
    // would be nothing to report.
    QVERIFY(QFile::remove(missing));

    FrmPost form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Taken while B6 is loaded. The same geometry after the failed change shows that the controls
    // were not moved to the DL layout under the old picture.
    const QRect nameBox = formChild(&form, "TxtClientName")->geometry();
    formChild<QComboBox>(&form, "CmbSelBank")->setCurrentIndex(1);
    QVERIFY(form.isVisible());
    QCOMPARE(m_boxes->shown.size(), 1);
    QVERIFY2(m_boxes->last().text.contains(missing), qPrintable(m_boxes->last().text));
    QCOMPARE(m_boxes->last().caption, QString("提示"));
    QCOMPARE(m_boxes->last().icon, MsgIcon::Information);
    // What was loaded before stays on screen.
    QCOMPARE(form.pictureBox()->size(), pictureSize("B6"));
    QCOMPARE(formChild(&form, "TxtClientName")->geometry(), nameBox);

    // Opening on that type: one message, and the form opens.
    QVERIFY(execSql("DELETE FROM Qel_ZuziZozoNoIDList WHERE FPostID = 1"));
    m_boxes->clear();
    FrmPost second;
    QVERIFY(!second.closedOnLoad());
    QCOMPARE(m_boxes->shown.size(), 1);
    QVERIFY(m_boxes->last().text.contains(missing));
}

// A new envelope clears the recipient and restores the fixed texts, but keeps the chosen type and
// the sender fields as they stand on screen.
void TestFrmPost::newEnvelopeKeepsSenderAndType()
{
    QVERIFY(addSenderProfile(1, "图书馆", "北京", "100081"));
    QVERIFY(addSenderProfile(5, "鹭岛文具厂", "厦门市思明区", "361000"));
    QVERIFY(addRecipient("甲公司", "张三", "上海市", "200000"));
    FrmPost form;
    auto* types = formChild<QComboBox>(&form, "CmbSelBank");
    types->setCurrentIndex(1);
    auto* org = formChild<QComboBox>(&form, "CmbClientName");
    auto* address = formChild<QComboBox>(&form, "CmbClientAdd");
    pickEntry(org, 0); // fills the recipient from the address book
    QCOMPARE(formChild<QLineEdit>(&form, "TxtClientName")->text(), QString("张三"));
    QCOMPARE(address->currentText(), QString("上海市"));
    formChild<QLineEdit>(&form, "TxtClientAdd")->setText("备用");
    formChild<QLineEdit>(&form, "TxtQinJi")->setText("敬呈");
    formChild<QLineEdit>(&form, "TxtShou")->setText("启");
    // This differs from the stored profile on purpose. If the command reloaded the profile, the
    // name would return to 鹭岛文具厂 and the check below would fail.
    formChild<QLineEdit>(&form, "TxtSelfName")->setText("改过的寄信单位");
    QVERIFY(addRecipient("乙公司", "李四", "广州市", "510000")); // added meanwhile

    trigger(&form, "ToolBarNew");
    QCOMPARE(m_boxes->texts(), QStringList());
    QCOMPARE(types->currentIndex(), 1);
    QCOMPARE(form.windowTitle(), QString("打印DL号信封"));
    QCOMPARE(form.layout().page().postId, 5);
    QCOMPARE(formChild<QLineEdit>(&form, "TxtSelfName")->text(), QString("改过的寄信单位"));
    QCOMPARE(formChild<QLineEdit>(&form, "TxtChuBankAdd")->text(), QString("厦门市思明区"));
    QCOMPARE(formChild<ZuziZozoInput>(&form, "ZuziZozoInput2")->text(), QString("361000"));

    // The company added later comes first, so the list was read again and does not follow the
    // order of insertion. The order agrees with the character codes: 乙 is U+4E59 and 甲 is U+7532.
    QCOMPARE(comboTexts(org), (QStringList{"乙公司", "甲公司"}));
    QCOMPARE(address->count(), 2);
    QCOMPARE(org->currentIndex(), -1);
    QCOMPARE(address->currentIndex(), -1);
    // An editable list keeps its edit text apart from its index, so index -1 alone would not prove
    // that the field is empty.
    QCOMPARE(org->currentText(), QString());
    QCOMPARE(address->currentText(), QString());
    QCOMPARE(formChild<QLineEdit>(&form, "TxtClientName")->text(), QString());
    QCOMPARE(formChild<QLineEdit>(&form, "TxtClientAdd")->text(), QString());
    QCOMPARE(formChild<ZuziZozoInput>(&form, "ZuziZozoInput1")->text(), QString());
    QCOMPARE(formChild<QLineEdit>(&form, "TxtQinJi")->text(), QString("请  寄："));
    QCOMPARE(formChild<QLineEdit>(&form, "TxtShou")->text(), QString("收"));
}

void TestFrmPost::commandsWithoutPrinter_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("caption");
    QTest::newRow("print") << "ToolBarPrint"
                           << "提示";
    QTest::newRow("settings") << "ToolBarSet"
                              << "鹭岚软件提示";
}

void TestFrmPost::commandsWithoutPrinter()
{
    QFETCH(QString, key);
    QFETCH(QString, caption);
    QVERIFY(addSenderProfile(5, "厂"));
    QVERIFY(addRecipient("甲公司", "张三", "上海市", "200000"));
    FrmPost form;
    PdfPrinter pdf; // would be written if the command went on
    // The queues are emptied after the form was built, so the refusal has to come from a check
    // made when the command runs.
    pdf.target.queues.clear();
    bool settingsOpened = false;
    // The request for the settings dialog is a signal, so the flag shows whether the command got
    // past the printer check.
    connect(&form, &FrmPost::printSettingsRequested, [&] { settingsOpened = true; });

    trigger(&form, qPrintable(key));
    QCOMPARE(m_boxes->shown.size(), 1);
    QCOMPARE(m_boxes->last().text, kNoPrinter);
    QCOMPARE(m_boxes->last().caption, caption);
    QCOMPARE(m_boxes->last().icon, MsgIcon::Warning);
    QCOMPARE(m_boxes->last().buttons, MsgButtons::Ok);
    QVERIFY(!settingsOpened);
    QVERIFY(!QFile::exists(pdf.file));
}

void TestFrmPost::printAsksFirst_data()
{
    QTest::addColumn<MsgAnswer>("answer");
    QTest::addColumn<bool>("printed");
    QTest::newRow("OK prints") << MsgAnswer::Ok << true;
    QTest::newRow("Cancel does not") << MsgAnswer::Cancel << false;
}

void TestFrmPost::printAsksFirst()
{
    QFETCH(MsgAnswer, answer);
    QFETCH(bool, printed);
    QVERIFY(addSenderProfile(5, "厂"));
    QVERIFY(addRecipient("甲公司", "张三", "上海市", "200000"));
    FrmPost form;
    PdfPrinter pdf;
    // The answer is queued before the command, because the question is asked and answered while
    // trigger() is still running.
    m_boxes->answers << answer;
    trigger(&form, "ToolBarPrint");
    QCOMPARE(m_boxes->shown.size(), 1);
    QCOMPARE(m_boxes->last().text, kConfirm);
    QCOMPARE(m_boxes->last().caption, QString("提示"));
    QCOMPARE(m_boxes->last().icon, MsgIcon::Information);
    QCOMPARE(m_boxes->last().buttons, MsgButtons::OkCancel);
    QCOMPARE(QFile::exists(pdf.file), printed);
    // The list holds one element for each page, so this checks for a single page and not a single
    // word.
    if (printed) // nothing checked: an empty recipient still prints the rest
        QCOMPARE(readPdfWords(pdf.file).size(), 1);
}

void TestFrmPost::printingSavesToTheHistoryOnlyWhenAsked_data()
{
    QTest::addColumn<bool>("autoSave");
    QTest::newRow("off, as installed") << false;
    QTest::newRow("on") << true;
}

void TestFrmPost::printingSavesToTheHistoryOnlyWhenAsked()
{
    QFETCH(bool, autoSave);
    QVERIFY(markOperatorLoggedIn());
    QVERIFY(addSenderProfile(5, "SenderCo", "SenderRoad", "361000"));
    // Confirms the installed default and that the setting does not carry over from another run;
    // otherwise the "off" row would prove nothing.
    QVERIFY(!EnvelopeSaver::autoSaveAfterPrinting());
    if (autoSave)
        EnvelopeSaver::setAutoSaveAfterPrinting(true);
    FrmPost form;
    form.show();
    // No recipient was added, so opening reported the empty address book. That notice is removed
    // so that the later comparison sees just the messages from printing.
    m_boxes->clear();
    QTest::keyClicks(formChild<QLineEdit>(&form, "TxtClientName"), "Zhang");
    QTest::keyClicks(formChild<QComboBox>(&form, "CmbClientAdd")->lineEdit(), "RoadNine");
    PdfPrinter pdf;
    trigger(&form, "ToolBarPrint");
    // No answer is queued here, yet the PDF is expected: the recorder's own reply to this question
    // lets printing go ahead.
    QCOMPARE(m_boxes->texts(), QStringList{kConfirm}); // saving says nothing
    QVERIFY(QFile::exists(pdf.file));
    // The filter uses both typed values, so the count of 1 also shows that they reached the right
    // columns.
    QCOMPARE(queryValue("SELECT COUNT(*) FROM Qel_ZuziZozoSave WHERE FClientName = 'Zhang' "
                        "AND FClientAdd = 'RoadNine'")
                 .toInt(),
             autoSave ? 1 : 0);
}

// Types an envelope, prints it to PDF and compares each word's place with the layout, in
// millimetres. Latin texts are used for the typed fields, which keyClicks() can enter as key
// presses.
void TestFrmPost::filledFormPrintsAtLayoutPositions()
{
    QVERIFY(addSenderProfile(1, "Other", "Elsewhere", "100081"));
    QVERIFY(addSenderProfile(5, "SenderCo", "SenderRoad", "361000"));
    // Offsets that are nonzero, unequal and of opposite sign expose a print path that ignores
    // them, swaps them or gets a sign wrong; each such error is far above the 0.2 mm tolerance.
    QVERIFY(execSql("UPDATE Qel_ZuziZozoTypeList SET FBillLeft = -2, FBillTop = 3.5 "
                    "WHERE FPostID = 5"));
    FrmPost form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    m_boxes->clear(); // the empty address book's notice
    // Type 5 is not the one the form opened with, so the printed positions must come from the
    // layout loaded by this change.
    formChild<QComboBox>(&form, "CmbSelBank")->setCurrentIndex(1);
    QCOMPARE(form.layout().page().postId, 5);

    QTest::keyClicks(formChild<QComboBox>(&form, "CmbClientName")->lineEdit(), "ACME");
    QTest::keyClicks(formChild<QLineEdit>(&form, "TxtClientName"), "Zhang");
    QTest::keyClicks(formChild<QComboBox>(&form, "CmbClientAdd")->lineEdit(), "RoadNine");
    auto* codeInput = formChild<ZuziZozoInput>(&form, "ZuziZozoInput1");
    QTest::keyClicks(codeInput, "100871");
    QCOMPARE(codeInput->text(), QString("100871"));

    PdfPrinter pdf;
    trigger(&form, "ToolBarPrint");
    QCOMPARE(m_boxes->texts(), QStringList{kConfirm});
    const QList<PdfPage> pages = readPdfWords(pdf.file);
    QCOMPARE(pages.size(), 1);
    const PdfPage& page = pages[0];
    QVERIFY(qAbs(page.width - 220) < 0.2);
    QVERIFY(qAbs(page.height - 110) < 0.2);

    const PrintLayout layout = form.layout().page();
    QHash<QString, LayoutItem> items;
    for (const LayoutItem& item : form.layout().items())
        items.insert(item.fieldName, item);
    // Lines are set with 宋体's metrics: the baseline 0.86 em below the line's
    // top. pdftotext puts a word's top at the ascent of the face standing in
    // (1.151 em for Noto Serif CJK) above the baseline.
    const auto wordTop = [](const LayoutItem& item) {
        // The result is negative: the word's reported top lies 0.291 em above the line's top. For
        // a 10 point font that is 2.91 points, or about 1.03 mm.
        return (0.86 - 1.151) * item.fontSize * kMmPerPoint;
    };
    const auto expectAt = [&](const QString& word, const QString& field) {
        const QList<PdfWord> found = page.find(word);
        // Exactly one match is required, which also catches a text printed twice. On failure this
        // leaves the lambda before found[0] is read, and the test goes on with the next word.
        QVERIFY2(found.size() == 1, qPrintable(word));
        const LayoutItem& item = items[field];
        // The page offset is added to the item's own position. With billLeft -2 and printX 50 the
        // word belongs at 48 mm; with billTop 3.5, printY 20 and a 10 point font, its top belongs
        // at about 22.47 mm.
        const double x = layout.billLeft + item.printX,
                     y = layout.billTop + item.printY + wordTop(item);
        QVERIFY2(
            qAbs(found[0].x - x) < 0.2,
            qPrintable(QStringLiteral("%1 x %2, expected %3").arg(word).arg(found[0].x).arg(x)));
        QVERIFY2(
            qAbs(found[0].y - y) < 0.2,
            qPrintable(QStringLiteral("%1 y %2, expected %3").arg(word).arg(found[0].y).arg(y)));
    };
    expectAt("ACME", "CmbClientName");
    expectAt("Zhang", "TxtClientName");
    expectAt("RoadNine", "CmbClientAdd");
    expectAt("SenderCo", "TxtSelfName");
    expectAt("SenderRoad", "TxtChuBankAdd");
    // The field holds "请  寄：", and the spaces split it into separate words in the PDF, so the
    // first one is looked up.
    expectAt("请", "TxtQinJi");
    expectAt("收", "TxtShou");
    // Postal-code digits box by box, all on the code's line.
    const LayoutItem& code = items["ZuziZozoInput1"];
    // A pitch of zero would put the six digits on top of each other, and the formula in the loop
    // below would still agree with that.
    QVERIFY(code.printPitch > 0);
    QList<PdfWord> digits;
    for (const PdfWord& w : page.words)
        if (qAbs(w.y - (layout.billTop + code.printY + wordTop(code))) < 0.2)
            digits << w;
    QCOMPARE(digits.size(), 6);
    // The words need not come out of the PDF from left to right, so they are sorted by x before
    // digit k is compared with box k.
    std::sort(digits.begin(), digits.end(),
              [](const PdfWord& a, const PdfWord& b) { return a.x < b.x; });
    for (int k = 0; k < 6; ++k) {
        QCOMPARE(digits[k].text, QString(QString("100871")[k]));
        // Digit k stands k pitches to the right of the first: with a pitch of 9 mm, the fourth
        // digit (k = 3) belongs 27 mm after the first.
        QVERIFY2(qAbs(digits[k].x - (layout.billLeft + code.printX + k * code.printPitch)) < 0.2,
                 qPrintable(QString::number(digits[k].x)));
    }
    // Items the layout does not print stay off the paper.
    QCOMPARE(page.find("DL号信封").size(), 0);
    QCOMPARE(page.find("我第一次使用…？").size(), 0);
}

void TestFrmPost::settingsDialogThenReload()
{
    QVERIFY(addSenderProfile(5, "厂"));
    QVERIFY(addRecipient("甲公司", "张三", "上海市", "200000"));
    FrmPost form;
    FrmPost* opener = nullptr;
    // The slot stands in for the settings dialog and runs inside the signal, so the update is
    // stored before the form continues after its request. The form must read the layout at that
    // point; values read earlier would leave the box at its old place.
    connect(&form, &FrmPost::printSettingsRequested, [&] {
        opener = &form;
        // What the settings dialog commits reaches the screen when it closes.
        QVERIFY(execSql("UPDATE Qel_ZuziZozoTypeListEntry SET FFieldOfX = 33, FFieldOFY = 44 "
                        "WHERE FFieldName = 'TxtClientName'"));
    });
    trigger(&form, "ToolBarSet");
    QCOMPARE(opener, &form);
    QCOMPARE(m_boxes->texts(), QStringList());
    QCOMPARE(formChild(&form, "TxtClientName")->pos(), QPoint(33, 44));
}

void TestFrmPost::tipsChoiceForEveryType_data()
{
    QTest::addColumn<bool>("hide");
    QTest::addColumn<QString>("stored");
    // The stored flag is text with a trailing space, and the comparisons below include that space.
    QTest::newRow("SetChkTips") << true << "1 ";
    QTest::newRow("SetChkTips1") << false << "0 ";
}

void TestFrmPost::tipsChoiceForEveryType()
{
    QFETCH(bool, hide);
    QFETCH(QString, stored);
    QVERIFY(addSenderProfile(5, "厂"));
    QVERIFY(addRecipient("甲公司", "张三", "上海市", "200000"));
    // Both places start with a value that neither call writes. A call that skipped one of them
    // would leave the 'x' behind and could not pass by chance.
    QVERIFY(execSql("UPDATE Qel_ZuziZozoTypeList SET FSetting1 = 'x'"));
    QVERIFY(execSql("UPDATE Qel_ZuziZozoCommonSet SET FPrintChina = 'x'"));
    FrmPost form;
    if (hide)
        form.SetChkTips();
    else
        form.SetChkTips1();
    QCOMPARE(queryValue("SELECT COUNT(*) FROM Qel_ZuziZozoTypeList").toInt(), 6);
    // Matching all six type rows shows that the choice is not limited to the type being displayed,
    // which is the sole one with a profile here.
    QCOMPARE(queryValue("SELECT COUNT(*) FROM Qel_ZuziZozoTypeList WHERE FSetting1 = ?", {stored})
                 .toInt(),
             6);
    QCOMPARE(queryValue("SELECT FPrintChina FROM Qel_ZuziZozoCommonSet WHERE FID = 1").toString(),
             stored);
    // The settings object must give the new value too, so code that asks it agrees with the
    // database.
    QCOMPARE(CommonVar::CommonSettings().FPrintChina, stored);
    QCOMPARE(m_boxes->texts(), QStringList());
}

void TestFrmPost::enterMovesOn_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    // Read in order, the rows form a chain from the closing word through phone, sender name and
    // sender address to the sender's postal code.
    QTest::newRow("TxtShou") << "TxtShou"
                             << "TxtClientPhone";
    QTest::newRow("TxtClientPhone") << "TxtClientPhone"
                                    << "TxtSelfName";
    QTest::newRow("TxtSelfName") << "TxtSelfName"
                                 << "TxtChuBankAdd";
    QTest::newRow("TxtChuBankAdd") << "TxtChuBankAdd"
                                   << "ZuziZozoInput2";
}

void TestFrmPost::enterMovesOn()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QVERIFY(addSenderProfile(5, "厂"));
    QVERIFY(addRecipient("甲公司", "张三", "上海市", "200000"));
    FrmPost form;
    form.show();
    // Keyboard focus needs an active window; without one, focusWidget() would not report the box.
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto* box = form.findChild<QLineEdit*>(from);
    box->setFocus();
    QCOMPARE(QApplication::focusWidget(), box);
    const QString before = box->text();
    for (Qt::Key key : {Qt::Key_Return}) {
        QTest::keyClick(box, key);
        QCOMPARE(QApplication::focusWidget()->objectName(), to);
    }
    // The Return key has already moved the focus on, so it is put back before the second key. Qt
    // reports the keypad's Enter as a key code of its own, and both must behave the same.
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(QApplication::focusWidget()->objectName(), to);
    QCOMPARE(box->text(), before);
    QVERIFY(form.isVisible()); // Enter did not end the dialog
    QCOMPARE(m_boxes->texts(), QStringList());
}

void TestFrmPost::saveThroughToolbar()
{
    QVERIFY(markOperatorLoggedIn());
    QVERIFY(addSenderProfile(5, "鹭岛文具厂", "厦门市思明区", "361000"));
    QVERIFY(addRecipient("甲公司", "张三", "上海市", "200000"));
    FrmPost form;

    // The recipient name is still empty, so the first save must be refused and leave the history
    // table without a row.
    trigger(&form, "ToolBarSave");
    QCOMPARE(m_boxes->texts(),
             QStringList{"收信人姓名不能为空，输入收信人姓名后才能保存填开信封信息！"});
    QCOMPARE(m_boxes->last().caption, QString("鹭岚软件提示"));
    QCOMPARE(m_boxes->last().icon, MsgIcon::Critical);
    QCOMPARE(queryValue("SELECT COUNT(*) FROM Qel_ZuziZozoSave").toInt(), 0);

    pickEntry(formChild<QComboBox>(&form, "CmbClientName"), 0);
    auto* code = formChild<ZuziZozoInput>(&form, "ZuziZozoInput1");
    QCOMPARE(code->text(), QString("200000"));
    // One Delete has to clear the whole code that came from the address book: the six digits typed
    // next must replace 200000 completely, as the saved 010000 confirms.
    QTest::keyClick(code, Qt::Key_Delete);
    QTest::keyClicks(code, "010000");
    m_boxes->clear();
    trigger(&form, "ToolBarSave");
    // A code of another division is asked about (answered Yes), then saved.
    QCOMPARE(
        m_boxes->texts(),
        (QStringList{"邮编 010000 属于内蒙古自治区，地址却是上海市…\n仍要保存吗？", "保存成功"}));
    QCOMPARE(m_boxes->last().caption, QString("鹭岚免费版提示"));
    // Checks the whole path from the fields to the history row. FShouQi receives the closing word
    // from TxtShou, and FCreat the logged-in operator.
    QCOMPARE(queryValue("SELECT FPostType || '|' || FClientNameCorp || '|' || FClientName || '|' "
                        "|| FClientCode || '|' || FClientAdd || '|' || FOwnNameCorp || '|' || "
                        "FOwnCode || '|' || FShouQi || '|' || FCreat FROM Qel_ZuziZozoSave")
                 .toString(),
             QString("DL号信封|甲公司|张三|010000|上海市|鹭岛文具厂|361000|收|Admin"));
    // The fields stay as they were.
    QCOMPARE(formChild<QLineEdit>(&form, "TxtClientName")->text(), QString("张三"));
}

void TestFrmPost::historyOpensTheList()
{
    QVERIFY(addSenderProfile(5, "厂"));
    QVERIFY(addRecipient("甲公司", "张三", "上海市", "200000"));
    FrmPost form;
    Navigator navigator; // the form asks, the navigator opens the list
    navigator.answerRequestsOf(&form);
    form.show();
    QString opened;
    QWidget* owner = nullptr;
    // Set up before the command, because the list opens as a modal dialog and trigger() does not
    // return until it is closed.
    WhenModal probe([&](QWidget* modal) {
        if (modal) {
            opened = modal->objectName();
            owner = modal->parentWidget();
            modal->close();
        }
    });
    trigger(&form, "ToolBarFind");
    QCOMPARE(opened, QString("FrmListPost"));
    // The form must be the dialog's parent, so that the list belongs to the window that asked for
    // it.
    QCOMPARE(owner, &form);
    QVERIFY(form.isVisible());
}

void TestFrmPost::closeDropsLayoutAndLook()
{
    QVERIFY(addSenderProfile(5, "厂"));
    QVERIFY(addRecipient("甲公司", "张三", "上海市", "200000"));
    FrmPost form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto* skin = form.findChild<CaptionSkin*>();
    QVERIFY(skin && skin->isAttached());
    QVERIFY(form.layout().itemCount() > 0);
    // Closing does not destroy the form, which lives on the stack here, so its layout and the skin
    // pointer can still be inspected afterwards.
    trigger(&form, "ToolBarClose");
    QVERIFY(!form.isVisible());
    QCOMPARE(form.layout().itemCount(), 0);
    QVERIFY(!form.layout().hasPage());
    QVERIFY(!skin->isAttached());
    QCOMPARE(m_boxes->texts(), QStringList());
}

void TestFrmPost::escOnAFilledFormAsks_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<MsgAnswer>("answer");
    QTest::addColumn<bool>("asks");
    QTest::addColumn<bool>("closes");
    // The queued answer is the one that would betray a wrong question. In the saved, printed and
    // new rows it is No, so a question asked by mistake would keep the form open and fail the row.
    QTest::newRow("empty form") << "" << MsgAnswer::Yes << false << true;
    QTest::newRow("typed, No keeps it") << "type" << MsgAnswer::No << true << false;
    QTest::newRow("typed, Yes closes") << "type" << MsgAnswer::Yes << true << true;
    QTest::newRow("saved") << "save" << MsgAnswer::No << false << true;
    QTest::newRow("printed") << "print" << MsgAnswer::No << false << true;
    QTest::newRow("new envelope") << "new" << MsgAnswer::No << false << true;
}

void TestFrmPost::escOnAFilledFormAsks()
{
    QFETCH(QString, before);
    QFETCH(MsgAnswer, answer);
    QFETCH(bool, asks);
    QFETCH(bool, closes);
    QVERIFY(markOperatorLoggedIn());
    QVERIFY(addSenderProfile(5, "厂"));
    QVERIFY(addRecipient("甲公司", "张三", "上海市", "200000"));
    FrmPost form;
    PdfPrinter pdf;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    if (!before.isEmpty()) {
        auto* name = formChild<QLineEdit>(&form, "TxtClientName");
        name->setFocus();
        // insert() leaves the line edit marked as modified, as typing does, whereas setText()
        // resets that mark.
        name->insert("王五"); // as typed through an input method
        formChild<QComboBox>(&form, "CmbClientAdd")->setEditText("厦门");
    }
    if (before == "save")
        trigger(&form, "ToolBarSave");
    else if (before == "print")
        trigger(&form, "ToolBarPrint"); // the question is answered OK
    else if (before == "new")
        trigger(&form, "ToolBarNew");
    m_boxes->clear();
    // In rows that expect no question this answer stays unused. Messages from the save or print
    // step are cleared first, so what remains was caused by Esc.
    m_boxes->answers << answer;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    if (asks) {
        QCOMPARE(m_boxes->texts(), QStringList{"信封内容还没有保存或打印，确定要关闭吗？"});
        QCOMPARE(m_boxes->last().caption, QString("询问"));
        QCOMPARE(m_boxes->last().buttons, MsgButtons::YesNo);
        QCOMPARE(m_boxes->last().defaultAnswer, MsgAnswer::No);
    } else {
        QCOMPARE(m_boxes->texts(), QStringList());
    }
    QCOMPARE(form.isVisible(), !closes);
    if (!closes)
        QCOMPARE(formChild<QLineEdit>(&form, "TxtClientName")->text(), QString("王五"));
    // The close box asks the same.
    if (!closes) {
        m_boxes->answers << MsgAnswer::Yes;
        QVERIFY(form.close());
        // The list was not cleared in between, so it holds the question from Esc and the one from
        // close(). Answering Yes this time makes close() return true.
        QCOMPARE(m_boxes->shown.size(), 2);
    }
}

// The recorder can show which default the form asks for, but not what Enter does in a real dialog.
// This test swaps in the Qt message box to check that a quick Enter does not throw the envelope
// away.
void TestFrmPost::enterInTheCloseQuestionKeepsTheEnvelope()
{
    QVERIFY(markOperatorLoggedIn());
    QVERIFY(addSenderProfile(5, "厂"));
    FrmPost form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto* name = formChild<QLineEdit>(&form, "TxtClientName");
    name->setFocus();
    name->insert("王五");
    // The real message box, answered with Enter as a hurried clerk would.
    m_boxes.reset();
    QtBackends::install();
    QString asked;
    // The handler is prepared before Esc is sent, since the message box blocks that key press
    // until it is answered. The label is found by the object name that Qt gives the text of a
    // QMessageBox.
    WhenModal enter([&](QWidget* box) {
        QVERIFY(box);
        asked = box->findChild<QLabel*>("qt_msgbox_label")->text();
        QTest::keyClick(box, Qt::Key_Return);
    });
    QTest::keyClick(name, Qt::Key_Escape);
    // The recorder returns before the final close(), which asks again; a real box at that point
    // would wait for an answer that nobody gives.
    m_boxes = std::make_unique<RecordingMessageBoxes>();
    QCOMPARE(asked, QString("信封内容还没有保存或打印，确定要关闭吗？"));
    QVERIFY(form.isVisible());
    QCOMPARE(name->text(), QString("王五"));
    m_boxes->answers << MsgAnswer::Yes;
    QVERIFY(form.close());
}

void TestFrmPost::keysPrintAndSave()
{
    QVERIFY(markOperatorLoggedIn());
    QVERIFY(addSenderProfile(5, "厂"));
    FrmPost form;
    PdfPrinter pdf;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto* name = formChild<QLineEdit>(&form, "TxtClientName");
    name->setFocus();
    name->insert("张三");
    formChild<QComboBox>(&form, "CmbClientAdd")->setEditText("上海市");
    m_boxes->clear();
    // The keys go to the focused text box, so this also shows that the shortcuts work while the
    // operator is typing.
    QTest::keyClick(name, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(m_boxes->texts(), QStringList{"保存成功"});
    QCOMPARE(queryValue("SELECT COUNT(*) FROM Qel_ZuziZozoSave").toInt(), 1);
    m_boxes->clear();
    // Cancel is enough here: the question alone proves that Ctrl+P reached the print command, and
    // printing itself is covered by other tests.
    m_boxes->answers << MsgAnswer::Cancel;
    QTest::keyClick(name, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(m_boxes->texts(), QStringList{kConfirm});
}

// A new envelope starts with both lists empty, and Qt shows placeholder text just while the edit
// is empty, so these hints are what the operator sees first.
void TestFrmPost::recipientListsSayWhatTheyTake()
{
    QVERIFY(addSenderProfile(5, "厂"));
    FrmPost form;
    QCOMPARE(formChild<QComboBox>(&form, "CmbClientName")->lineEdit()->placeholderText(),
             QString("收信人单位"));
    QCOMPARE(formChild<QComboBox>(&form, "CmbClientAdd")->lineEdit()->placeholderText(),
             QString("收信人地址"));
}

// The macro supplies main() with a QApplication, which the widgets need. The moc output is
// included below it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestFrmPost)
#include "test_frmpost.moc"
