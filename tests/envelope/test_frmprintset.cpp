/*
 * Works the print settings dialog as an operator would and follows each value through three
 * places: the box on screen, the form's working copy from layout(), and the database. Leaving a
 * box puts its value into the working copy, CmdOk writes the copy to the database, and closing the
 * dialog discards what is pending. Each test starts with a form opened by the fixture in init and
 * builds the dialog on it with openDialog. The helpers type and select edit the copy, stored and
 * storedPage read the database, and some tests print to a PDF and measure where a word lands.
 */
#include "1-platform/AppPaths.h"
#include "1-platform/DefaultPrinter.h"
#include "1-platform/FontSubstitutes.h"
#include "4-widgets/LinkLabel.h"
#include "6-envelope/PrintSetTexts.h"
#include "6-envelope/ui/FrmPost.h"
#include "6-envelope/ui/FrmPrintSet.h"
#include "6-envelope/ui/PrinterAccess.h"
#include "6-envelope/ui/ProgramPrinter.h"
#include "7-app/ui/Navigator.h"
#include "support/EnvelopeFormFixture.h"
#include "support/ModalDialogs.h"
#include "support/PdfPrintTarget.h"
#include "support/TestAppFolder.h"
#include "support/TestServices.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

using Col = LayoutWorkingCopy;

namespace {
// Stands in for the system while it lives: the constructor installs it and the destructor takes it
// out again, so it must be a local that outlives the clicks it watches. It notes the names and
// reports success, and the real default printer is not changed.
class RecordingDefaultPrinter : public DefaultPrinterBackend
{
public:
    RecordingDefaultPrinter() { DefaultPrinter::setBackend(this); }
    ~RecordingDefaultPrinter() override { DefaultPrinter::setBackend(nullptr); }
    bool setDefault(const QString& name, QString*) override
    {
        names << name;
        return true;
    }
    QStringList names;
};

// x positions (mm) of a word in a PDF, read back with pdftotext -bbox.
QList<double> wordXs(const QString& pdf, const QString& word)
{
    // Needs pdftotext on the path; "-" sends its output to stdout. If it cannot start or does not
    // finish in 30 seconds the list is empty, the same result as for a word that is not on the
    // page.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000))
        return {};
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    // Group 1 is the left edge, group 2 the word itself. Static, so the pattern is compiled once.
    static const QRegularExpression tag(R"re(<word xMin="([\d.]+)"[^>]*>([^<]*)</word>)re");
    QList<double> xs;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        // Only the whole word counts. PDF positions are in points, 72 to the inch of 25.4 mm, so
        // an xMin of 144 gives 50.8 mm.
        if (m.captured(2) == word)
            xs << m.captured(1).toDouble() * 25.4 / 72;
    }
    return xs;
}
} // namespace

class TestFrmPrintSet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void opensOnTheFirstItem();
    void oddFeedDirectionIsPendingUntilSaved();
    void feedDirectionOptions();
    void nudgeTypedOnceMovesOnce();
    void enterFoldsTheNudge();
    void fitsA1366x768Screen();
    void badNudgeIsRefused();
    void wholePageNudgesFoldOnce();
    void spacingBoxOnlyForPostalCodes();
    void selectionWarningOnlyWhenNothingIsChosen();
    void typedValuesArePendingUntilSave();
    void badPageValueRefusedAtSave();
    void badItemValueLeavesThePageWritten();
    void saveTwice();
    void tipsChoiceIsWrittenAtOnce();
    void savedMovesShowInPrint();
    void printChoiceStoredAsTyped();
    void closeBoxDiscards();
    void printerChoice();
    void helpTexts_data();
    void helpTexts();
    void adjustmentHelpAndTooltips();
    void pointerHighlighting();
    void illustrationWindows_data();
    void illustrationWindows();
    void openedFromTheEnvelopeForm();

private:
    FrmPrintSet* openDialog();
    // Null when no child has both this name and this type. Most callers use the result at once, so
    // a renamed widget shows up as a crash there.
    template <class T> T* find(const char* name) { return m_dialog->findChild<T*>(name); }
    QLineEdit* edit(const char* name) { return find<QLineEdit>(name); }
    void focus(QWidget* w);
    void type(const char* name, const QString& text); // into a box, then leave it
    void select(int row);
    // A row of the list is also the number of the item in the layout; FID is the item's key in the
    // database.
    int fid(int row) { return m_env.form->layout().itemValue(row, Col::FID).toInt(); }
    QVariant stored(int row, const char* column);
    QVariant storedPage(const char* column);

    EnvelopeFormFixture m_env;
    // Owned by this class and deleted by openDialog and cleanup. It is built with a pointer to the
    // form, so it must go before the form does.
    FrmPrintSet* m_dialog = nullptr;
};

// Runs once, ahead of the first form, so that every form and dialog finds the substitutes in
// place.
void TestFrmPrintSet::initTestCase()
{
    FontSubstitutes::install();
}

void TestFrmPrintSet::init()
{
    QVERIFY(m_env.open());
    // The tests address items by row number, so a changed order of the items is caught here rather
    // than in puzzling failures later.
    QCOMPARE(m_env.form->layout().itemValue(0, Col::FFieldName).toString(),
             QString("ZuziZozoInput1"));
}

void TestFrmPrintSet::cleanup()
{
    // The dialog refers to the form and has to be deleted before the fixture closes it. Setting
    // the pointer to null keeps the next openDialog from deleting it a second time.
    delete m_dialog;
    m_dialog = nullptr;
    m_env.close();
}

FrmPrintSet* TestFrmPrintSet::openDialog()
{
    // A second call in one test gives a new dialog, which reads the layout as it stands then.
    // Deleting null on the first call does nothing.
    delete m_dialog;
    m_dialog = new FrmPrintSet(m_env.form.get());
    m_dialog->show();
    // Just a warning, since QVERIFY contains a plain return and cannot be used in a function that
    // returns a value.
    if (!QTest::qWaitForWindowActive(m_dialog))
        qWarning("settings dialog not active");
    return m_dialog;
}

// Moves the focus as the Tab key would, then runs the pending events, so that whatever the dialog
// does on entering or leaving a box is finished before the next check.
void TestFrmPrintSet::focus(QWidget* w)
{
    w->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
}

void TestFrmPrintSet::type(const char* name, const QString& text)
{
    QWidget* w = m_dialog->findChild<QWidget*>(name);
    // A wrong name ends this helper only; the test goes on, already marked as failed.
    QVERIFY(w);
    focus(w);
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(text);
    else if (auto* c = qobject_cast<QComboBox*>(w))
        c->setEditText(text);
    // Moving on to the list is what makes the dialog take the value: nudges fold and values reach
    // the working copy when their box is left.
    focus(find<QListWidget>("ListField"));
}

void TestFrmPrintSet::select(int row)
{
    find<QListWidget>("ListField")->setCurrentRow(row);
}

// The column name is placed into the text because SQL cannot bind names; the key is bound. Reads
// the database itself, so values that are merely pending do not show.
QVariant TestFrmPrintSet::stored(int row, const char* column)
{
    return queryValue(
        QStringLiteral("SELECT %1 FROM Qel_ZuziZozoTypeListEntry WHERE FID = ?").arg(column),
        {fid(row)});
}

QVariant TestFrmPrintSet::storedPage(const char* column)
{
    // Type 5 is the envelope type these tests save and read back.
    return queryValue(
        QStringLiteral("SELECT %1 FROM Qel_ZuziZozoTypeList WHERE FPostID = 5").arg(column));
}

void TestFrmPrintSet::opensOnTheFirstItem()
{
    openDialog();
    QCOMPARE(m_dialog->windowTitle(), QString("打印定位设置"));
    auto* list = find<QListWidget>("ListField");
    // One entry per item of the layout, in the same order, which is what makes row numbers usable
    // as item numbers.
    QCOMPARE(list->count(), m_env.form->layout().itemCount());
    QCOMPARE(list->item(0)->text(), QString("收信人邮编"));
    QCOMPARE(list->currentRow(), 0);
    QCOMPARE(find<QGroupBox>("FraItem")->title(), QString("收信人邮编-打印位置设置(毫米)"));
    QCOMPARE(edit("TxtPrintOfX")->text(),
             m_env.form->layout().itemValue(0, Col::FPrintOfX).toString());
    QCOMPARE(edit("TxtPageWidth")->text(), QString("220"));
    QCOMPARE(edit("TxtPageHeigth")->text(), QString("110"));
    // Row 20 is the last of the 21 sizes.
    QCOMPARE(find<QComboBox>("CboFontSize")->count(), 21);
    QCOMPARE(find<QComboBox>("CboFontSize")->itemText(20), QString("25"));
    QCOMPARE(find<QComboBox>("CboPrint")->itemText(1), QString("不打印"));
    QVERIFY(find<QComboBox>("CboFontName")->count() > 0); // Chinese fonts under Latin names
    for (const char* nudge :
         {"TxtPrintOfXLeft", "TxtPrintOfXRight", "TxtPrintOfYTop", "TxtPrintOfYBottom",
          "TxtPageLeft", "TxtPageRight", "TxtPageTop", "TxtPageBottom"}) {
        // A nudge box starts empty and shows 0 as a grey hint. An empty box therefore means no
        // movement, and there is no 0 to delete before typing.
        QCOMPARE(edit(nudge)->text(), QString());
        QCOMPARE(edit(nudge)->placeholderText(), QString("0"));
    }
    QCOMPARE(find<QLabel>("LblMemo")->text(), PrintSetTexts::kMemoOpening);
    QVERIFY(!m_env.form->layout().isPagePending()); // seeded feed direction is 1 already
    QVERIFY(m_env.boxes->shown.isEmpty());
}

void TestFrmPrintSet::oddFeedDirectionIsPendingUntilSaved()
{
    // The dialog knows 1 for landscape and 2 for portrait; 7 is neither.
    QVERIFY(execSql("UPDATE Qel_ZuziZozoTypeList SET FBillFangXiang = 7 WHERE FPostID = 5"));
    // Reads the layout again, as the row was changed behind the form's back.
    m_env.form->LoadLayout("New");
    openDialog();
    QVERIFY(find<QRadioButton>("OptLandscape")->isChecked());
    // Asks isHidden and not isVisible: a label on a tab page that is not in front is never
    // visible, whatever its own state.
    QVERIFY(!find<QLabel>("PicPage1")->isHidden()); // on the second page
    QVERIFY(find<QLabel>("PicPage0")->isHidden());
    // The replacement value 1 is pending although nobody has touched a control.
    QVERIFY(m_env.form->layout().isPagePending());
    find<QPushButton>("CmdClose")->click();
    QVERIFY(!m_dialog->isVisible());
    // Closing keeps the 7 in the database and puts it back into the working copy, so merely
    // looking at the settings changes nothing.
    QCOMPARE(storedPage("FBillFangXiang").toInt(), 7);
    QCOMPARE(m_env.form->layout().pageValue(Col::FBillFangXiang).toInt(), 7);

    // The second opening starts from 7 again and makes the same correction; this time Save writes
    // the 1.
    openDialog();
    find<QPushButton>("CmdOk")->click();
    QCOMPARE(storedPage("FBillFangXiang").toInt(), 1);
    QCOMPARE(m_env.boxes->last().caption, QString("鹭岚精简免费版提示"));
    QCOMPARE(m_env.boxes->last().text, PrintSetTexts::saveDone());
    QVERIFY(m_dialog->isVisible()); // stays open after saving
}

void TestFrmPrintSet::feedDirectionOptions()
{
    openDialog();
    auto* portrait = find<QRadioButton>("OptPortrait");
    // Receiving the focus is enough to choose a direction here, without a click. It sets the
    // working copy, the picture, the advice box and the help text together.
    focus(portrait);
    QVERIFY(portrait->isChecked());
    QVERIFY(find<QLabel>("PicPage0")->isVisible());
    QVERIFY(!find<QLabel>("PicPage1")->isVisible());
    QCOMPARE(m_env.form->layout().pageValue(Col::FBillFangXiang).toInt(), 2);
    QCOMPARE(m_env.boxes->last().text, PrintSetTexts::kAdvicePortrait);
    QCOMPARE(find<QLabel>("LblMemo")->text(), PrintSetTexts::kMemoDirection);

    focus(find<QRadioButton>("OptLandscape"));
    QCOMPARE(m_env.boxes->last().text, PrintSetTexts::kAdviceLandscape);
    QCOMPARE(m_env.form->layout().pageValue(Col::FBillFangXiang).toInt(), 1);
    QVERIFY(find<QLabel>("PicPage1")->isVisible());

    // Choosing by click ends in the same state, and Save stores 2.
    find<QRadioButton>("OptPortrait")->click();
    find<QPushButton>("CmdOk")->click();
    QCOMPARE(storedPage("FBillFangXiang").toInt(), 2);
}

void TestFrmPrintSet::nudgeTypedOnceMovesOnce()
{
    openDialog();
    select(1);
    m_env.boxes->clear();
    // The nudge to the left is subtracted: 12.50 - 3 = 9.5. The result is written without trailing
    // zeros.
    type("TxtPrintOfX", "12.50");
    type("TxtPrintOfY", "30");
    type("TxtPrintOfXLeft", "3");
    QCOMPARE(edit("TxtPrintOfX")->text(), QString("9.5"));
    QCOMPARE(edit("TxtPrintOfXLeft")->text(), QString()); // folded: the box empties
    // Tabbing through the box three more times moves nothing.
    for (int i = 0; i < 3; ++i) {
        // The nudge box is empty after folding, so entering and leaving it again has nothing to
        // subtract. If the 3 had stayed, three rounds would end at 0.5.
        focus(edit("TxtPrintOfXLeft"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(edit("TxtPrintOfX")->text(), QString("9.5"));
    QCOMPARE(m_env.form->layout().itemValue(1, Col::FPrintOfX).toDouble(), 9.5);

    // Right adds the value with its sign: 9.5 + (-3) = 6.5.
    type("TxtPrintOfXRight", "-3"); // the sign is kept: moves left
    QCOMPARE(edit("TxtPrintOfX")->text(), QString("6.5"));
    // Down adds: 30 + 0.25 = 30.25. The empty box for up that follows counts as no movement and
    // brings no complaint.
    type("TxtPrintOfYBottom", "0.25");
    type("TxtPrintOfYTop", "");
    QCOMPARE(edit("TxtPrintOfYTop")->text(), QString());
    QCOMPARE(edit("TxtPrintOfY")->text(), QString("30.25"));
    QVERIFY(m_env.boxes->shown.isEmpty());

    // Selecting an item empties the item nudges; nothing is written before Save.
    type("TxtPrintOfXRight", "1.5a"); // refused, and still there when the item changes
    // Removes the message about "1.5a" before the item changes.
    m_env.boxes->clear();
    select(2);
    QCOMPARE(edit("TxtPrintOfXRight")->text(), QString());
    QVERIFY(stored(1, "FPrintOfX").toDouble() != -0.5);
    // Item 2 is selected by now, yet the values of item 1 are stored: Save writes the pending
    // items and not just the one on screen.
    find<QPushButton>("CmdOk")->click();
    QCOMPARE(stored(1, "FPrintOfX").toDouble(), 6.5);
    QCOMPARE(stored(1, "FPrintOfY").toDouble(), 30.25);
}

void TestFrmPrintSet::enterFoldsTheNudge()
{
    openDialog();
    select(1);
    type("TxtPrintOfY", "20");
    auto* down = edit("TxtPrintOfYBottom");
    focus(down);
    QTest::keyClicks(down, "2.5");
    // Enter folds the nudge while the focus stays in the box: 20 + 2.5 = 22.5.
    QTest::keyClick(down, Qt::Key_Return);
    QCOMPARE(edit("TxtPrintOfY")->text(), QString("22.5"));
    QCOMPARE(down->text(), QString());
    QVERIFY(m_dialog->isVisible()); // Enter does not close the window
    // A second Enter and then leaving the box find it empty, so 22.5 stays. A fold on both
    // occasions would give 25.
    QTest::keyClick(down, Qt::Key_Return);
    focus(find<QListWidget>("ListField"));
    QCOMPARE(edit("TxtPrintOfY")->text(), QString("22.5"));

    type("TxtPageSetTop", "1");
    auto* pageUp = edit("TxtPageTop");
    focus(pageUp);
    QTest::keyClicks(pageUp, "1");
    // Key_Enter is the key of the number pad, where the test above used Key_Return. The result 1 -
    // 1 = 0 shows one fold; folding again on leaving would give -1.
    QTest::keyClick(pageUp, Qt::Key_Enter);
    focus(find<QListWidget>("ListField"));
    QCOMPARE(edit("TxtPageSetTop")->text(), QString("0"));
}

void TestFrmPrintSet::fitsA1366x768Screen()
{
    // At 150 % a 1366x768 screen is 910x512 logical pixels, at 200 % 683x384; a
    // caption bar and a task bar take some 70 of them.
    const double scale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
                             ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()
                             : 1.0;
    // At a scale of 1.5 this gives 910 by 512 - 70 = 442 logical pixels. Qt already works in
    // logical pixels, so the dialog's sizes compare with it directly.
    const QSize room(int(1366 / scale), int(768 / scale) - 70);
    openDialog();
    QVERIFY2(m_dialog->width() <= room.width() && m_dialog->height() <= room.height(),
             qPrintable(QString("opens at %1x%2").arg(m_dialog->width()).arg(m_dialog->height())));
    // A window does not shrink below its minimum size, so this second check catches contents that
    // need more room than the screen has, even if the opening size was right.
    m_dialog->resize(room);
    QCoreApplication::processEvents();
    QVERIFY2(m_dialog->width() <= room.width() && m_dialog->height() <= room.height(),
             qPrintable(QString("%1x%2 in %3x%4")
                            .arg(m_dialog->width())
                            .arg(m_dialog->height())
                            .arg(room.width())
                            .arg(room.height())));
    // The function note, its caption and every button stay in sight, and the
    // note has the height its text needs at that width.
    const QRect window = m_dialog->rect();
    for (const char* name :
         {"LblMemoCaption", "LblMemo", "CmdPrintSel", "CmdEnvelopeTypes", "CmdCalibrate",
          "CmdCalibratePreview", "CmdCalibrateReadings", "Command2", "CmdOk", "CmdClose"}) {
        auto* w = find<QWidget>(name);
        QVERIFY2(w->isVisible(), name);
        // The widgets sit in nested containers, so their positions are mapped to the dialog before
        // they are compared with its area.
        QVERIFY2(window.contains(QRect(w->mapTo(m_dialog, QPoint(0, 0)), w->size())), name);
    }
    auto* memo = find<QLabel>("LblMemo");
    for (const QString& text : {PrintSetTexts::kMemoOpening, PrintSetTexts::kMemoList}) {
        memo->setText(text);
        QCoreApplication::processEvents();
        // The note wraps its lines, so the height it needs depends on its width. A smaller height
        // would cut off the last lines.
        QVERIFY2(memo->height() >= memo->heightForWidth(memo->width()), qPrintable(text));
    }
    // Each page of the settings lies whole in sight, nothing to scroll (at
    // 200 %, 683x384, the settings scroll; the buttons above stay in sight).
    if (scale >= 2)
        return;
    auto* scroll = find<QScrollArea>("ScrollSettings");
    auto* tabs = find<QTabWidget>("TabSettings");
    QCOMPARE(tabs->count(), 2);
    for (int page = 0; page < tabs->count(); ++page) {
        tabs->setCurrentIndex(page);
        QCoreApplication::processEvents();
        // A scroll bar whose maximum is 0 has nothing to scroll to.
        QCOMPARE(scroll->verticalScrollBar()->maximum(), 0);
        QCOMPARE(scroll->horizontalScrollBar()->maximum(), 0);
        const QRect viewport(scroll->viewport()->mapTo(m_dialog, QPoint(0, 0)),
                             scroll->viewport()->size());
        for (QWidget* w : tabs->widget(page)->findChildren<QWidget*>()) {
            // Leaves out widgets that are hidden or unnamed, Qt's own parts whose names begin with
            // qt_, and the contents of inner scrolling widgets, which may rightly lie beyond the
            // visible edge.
            if (!w->isVisible() || w->objectName().isEmpty() ||
                w->objectName().startsWith(QLatin1String("qt_")) ||
                w->parentWidget()->objectName() == QLatin1String("qt_scrollarea_viewport"))
                continue;
            const QRect r(w->mapTo(m_dialog, QPoint(0, 0)), w->size());
            // Compared with the viewport and not the dialog: a control may lie inside the window
            // and still be cut off by the scroll area. The message names the control with its
            // place and size.
            QVERIFY2(viewport.contains(r), qPrintable(QString("%1 at %2,%3 %4x%5 outside %6x%7")
                                                          .arg(w->objectName())
                                                          .arg(r.x())
                                                          .arg(r.y())
                                                          .arg(r.width())
                                                          .arg(r.height())
                                                          .arg(viewport.width())
                                                          .arg(viewport.height())));
        }
    }
}

void TestFrmPrintSet::badNudgeIsRefused()
{
    openDialog();
    select(1);
    type("TxtPrintOfX", "20");
    m_env.boxes->clear();
    type("TxtPrintOfXLeft", "1.5a");
    QCOMPARE(m_env.boxes->texts(), QStringList{PrintSetTexts::kBadNudge});
    QCOMPARE(m_env.boxes->last().caption, QString("提示"));
    // The position is not touched: "1.5a" is refused as a whole and not read as 1.5.
    QCOMPARE(edit("TxtPrintOfX")->text(), QString("20"));
    // The helper has moved the focus on to the list, and the dialog brings it back to the faulty
    // box. That may happen through the event loop, so the check waits.
    QTRY_COMPARE(QApplication::focusWidget(), edit("TxtPrintOfXLeft"));
}

void TestFrmPrintSet::wholePageNudgesFoldOnce()
{
    openDialog();
    type("TxtPageSetLeft", "0");
    type("TxtPageRight", "3");
    // Up by a negative amount is down, so 2.5 is added to the top offset. The expected text is
    // computed from the stored value, and QString::number writes no trailing zeros.
    type("TxtPageTop", "-2.5");
    QCOMPARE(edit("TxtPageSetLeft")->text(), QString("3"));
    QCOMPARE(edit("TxtPageSetTop")->text(),
             QString::number(storedPage("FBillTop").toDouble() + 2.5));
    QCOMPARE(edit("TxtPageRight")->text(), QString()); // folded once
    // The offsets belong to the whole page: another item must neither reset them nor fold the 3
    // again, which would give 6.
    select(3);
    QCOMPARE(edit("TxtPageSetLeft")->text(), QString("3"));
    find<QPushButton>("CmdOk")->click();
    QCOMPARE(storedPage("FBillLeft").toDouble(), 3.0);
}

void TestFrmPrintSet::spacingBoxOnlyForPostalCodes()
{
    openDialog();
    auto* list = find<QListWidget>("ListField");
    // Runs backwards because the dialog opens on row 0. Every step is then a real change of
    // selection, and row 0, a postal code, is reached from an item of another kind.
    for (int row = list->count() - 1; row >= 0; --row) {
        select(row);
        const QString name = m_env.form->layout().itemValue(row, Col::FFieldName).toString();
        const bool postal = name == "ZuziZozoInput1" || name == "ZuziZozoInput2";
        // The box, its label and its unit appear and vanish together; a label left alone would
        // caption an empty place.
        QCOMPARE(edit("TxtPrintOfJJ")->isVisible(), postal);
        QCOMPARE(find<QLabel>("LblJianJu")->isVisible(), postal);
        QCOMPARE(find<QLabel>("LblJianJuUnit")->isVisible(), postal);
    }
}

void TestFrmPrintSet::selectionWarningOnlyWhenNothingIsChosen()
{
    openDialog();
    // The boxes that act on the selected item and therefore need one.
    const QStringList warned{
        "TxtPrintOfXLeft", "TxtPrintOfXRight", "TxtPrintOfYTop", "TxtPrintOfYBottom",
        "TxtPrintOfX",     "TxtPrintOfY",      "TxtLen",         "TxtPrintOfJJ",
        "CboFontName",     "CboFontSize"};
    // Row 0 (收信人邮编, chosen on opening) and row 1 are adjustable like any other.
    for (int row : {0, 1}) {
        select(row);
        m_env.boxes->clear();
        for (const QString& name : warned) {
            // Enters and leaves each box without typing, which must bring no message while an item
            // is chosen.
            focus(m_dialog->findChild<QWidget*>(name));
            focus(find<QListWidget>("ListField"));
        }
        QVERIFY2(m_env.boxes->shown.isEmpty(), qPrintable(m_env.boxes->texts().join('|')));
    }

    for (const QString& name : warned) {
        // The list chooses its first row again whenever it takes the focus.
        find<QListWidget>("ListField")->setCurrentRow(-1);
        // Cleared in every round, so the comparison below proves that a single visit gives a
        // single message.
        m_env.boxes->clear();
        focus(m_dialog->findChild<QWidget*>(name));
        QCOMPARE(m_env.boxes->texts(), QStringList{PrintSetTexts::kSelectFirst});
        QCOMPARE(m_env.boxes->last().caption, QString("鹭岚软件提示"));
        focus(find<QListWidget>("ListField"));
    }
    m_env.boxes->clear();
    focus(find<QComboBox>("CboPrint"));
    focus(edit("TxtPageWidth"));
    QVERIFY(m_env.boxes->shown.isEmpty());
}

void TestFrmPrintSet::typedValuesArePendingUntilSave()
{
    openDialog();
    select(4);
    auto* x = edit("TxtPrintOfX");
    focus(x);
    // Save has to collect this value itself, because the focus never leaves the box by hand. The
    // font, size and length below are also set without visiting their boxes.
    x->setText("44"); // still in the box when Save is pressed
    const double before = stored(4, "FPrintOfX").toDouble();
    find<QComboBox>("CboFontName")->setEditText("Times New Roman");
    find<QComboBox>("CboFontSize")->setEditText("18");
    edit("TxtLen")->setText("9");
    find<QPushButton>("CmdOk")->click();
    QCOMPARE(stored(4, "FPrintOfX").toDouble(), 44.0);
    QCOMPARE(stored(4, "FFieldFontName").toString(), QString("Times New Roman"));
    QCOMPARE(stored(4, "FFieldFontSize").toDouble(), 18.0);
    QCOMPARE(stored(4, "FPrintOfSize").toDouble(), 9.0);
    // Makes sure that 44 was not the stored value to begin with, in which case the test would
    // prove nothing.
    QVERIFY(before != 44.0);

    // Exit throws away what was typed since.
    type("TxtPrintOfY", "77");
    // Leaving the box has put 77 into the working copy; the database does not have it yet.
    QCOMPARE(m_env.form->layout().itemValue(4, Col::FPrintOfY).toDouble(), 77.0);
    find<QPushButton>("CmdClose")->click();
    QVERIFY(stored(4, "FPrintOfY").toDouble() != 77.0);
    // After closing, the working copy holds the stored value again, so the form does not go on
    // with discarded settings.
    QCOMPARE(m_env.form->layout().itemValue(4, Col::FPrintOfY), stored(4, "FPrintOfY"));
}

void TestFrmPrintSet::badPageValueRefusedAtSave()
{
    openDialog();
    select(2);
    // A valid change to an item, pending during the failed saves below.
    type("TxtPrintOfX", "33");
    // Letters and an empty box are refused with the same message.
    for (const QString& bad : {QString("abc"), QString()}) {
        m_env.boxes->clear();
        type("TxtPageWidth", bad);
        find<QPushButton>("CmdOk")->click();
        QCOMPARE(m_env.boxes->texts(), QStringList{"请检查是否存在空项！"});
        QCOMPARE(m_env.boxes->last().caption, QString("提示"));
        QCOMPARE(storedPage("FBillWidth").toDouble(), 220.0);
        QVERIFY(stored(2, "FPrintOfX").toDouble() != 33.0); // the items were not reached
        // The refused save keeps the item change pending, so the operator can correct the page and
        // save without typing it again.
        QVERIFY(m_env.form->layout().areItemsPending());
    }
    type("TxtPageWidth", "225");
    // With the width corrected, one Save writes both the page and the waiting item.
    find<QPushButton>("CmdOk")->click();
    QCOMPARE(storedPage("FBillWidth").toDouble(), 225.0);
    QCOMPARE(stored(2, "FPrintOfX").toDouble(), 33.0);
}

void TestFrmPrintSet::badItemValueLeavesThePageWritten()
{
    openDialog();
    type("TxtPageHeigth", "115");
    select(3);
    // The wrap length of the item is empty, so the items fail their check after the page has
    // passed its own.
    type("TxtLen", "");
    type("TxtPrintOfY", "12");
    find<QPushButton>("CmdOk")->click();
    QCOMPARE(m_env.boxes->last().text, QString("请检查是否存在空项！"));
    // The page is written first and stays written. The items are refused together, so the valid 12
    // is not stored either, and they alone remain pending.
    QCOMPARE(storedPage("FBillHeight").toDouble(), 115.0);
    QVERIFY(stored(3, "FPrintOfY").toDouble() != 12.0);
    QVERIFY(m_env.form->layout().areItemsPending());
    QVERIFY(!m_env.form->layout().isPagePending());
}

void TestFrmPrintSet::saveTwice()
{
    openDialog();
    select(1);
    type("TxtPrintOfXRight", "1");
    find<QPushButton>("CmdOk")->click();
    QCOMPARE(edit("TxtPrintOfXRight")->text(), QString()); // folded, then emptied
    m_env.boxes->clear();
    // Nothing is pending any more; Save still succeeds and gives the same message, and the empty
    // nudge box adds nothing.
    find<QPushButton>("CmdOk")->click();
    QCOMPARE(m_env.boxes->texts(), QStringList{PrintSetTexts::saveDone()});
}

void TestFrmPrintSet::tipsChoiceIsWrittenAtOnce()
{
    openDialog();
    auto* tips = find<QCheckBox>("ChkTips");
    QVERIFY(!tips->isChecked());
    tips->click();
    // One click changes the rows of all six types without Save. The value is stored with a
    // trailing space, which the comparison has to include.
    QCOMPARE(queryValue("SELECT COUNT(*) FROM Qel_ZuziZozoTypeList WHERE FSetting1 = '1 '").toInt(),
             6);
    QCOMPARE(queryValue("SELECT FPrintChina FROM Qel_ZuziZozoCommonSet WHERE FID = 1").toString(),
             QString("1 "));
    find<QPushButton>("CmdClose")->click();
    // Closing discards pending settings, but this choice is already in the database and stays.
    QCOMPARE(storedPage("FSetting1").toString(), QString("1 "));
    m_env.form->LoadLayout("New");
    openDialog();
    // The new dialog shows the box as checked, so the value "1 " with its space is read back
    // correctly.
    QVERIFY(find<QCheckBox>("ChkTips")->isChecked());
    find<QCheckBox>("ChkTips")->click();
    QCOMPARE(queryValue("SELECT COUNT(*) FROM Qel_ZuziZozoTypeList WHERE FSetting1 = '0 '").toInt(),
             6);
}

void TestFrmPrintSet::savedMovesShowInPrint()
{
    QTemporaryDir dir;
    // Prints into a PDF of its own. The print target ends with the call, before wordXs opens the
    // file.
    auto printTo = [&](const QString& name) {
        PdfPrintTarget printer(dir.filePath(name));
        m_env.form->printEnvelope();
        return dir.filePath(name);
    };
    const QList<double> before = wordXs(printTo("before.pdf"), "Sender");
    // The word has to appear once, otherwise the distances measured below could belong to
    // different places.
    QCOMPARE(before.size(), 1);

    openDialog();
    const int row = 6; // TxtSelfName, the sender's organisation
    QCOMPARE(m_env.form->layout().itemValue(row, Col::FFieldName).toString(),
             QString("TxtSelfName"));
    select(row);
    type("TxtPrintOfXRight", "10");
    type("TxtPageLeft", "4");
    // Printed while the dialog is still open and unsaved. The item moves 10 mm right and the whole
    // page 4 mm left, so the word should move by 6 mm, give or take 0.3.
    const QList<double> pending = wordXs(printTo("pending.pdf"), "Sender");
    find<QPushButton>("CmdClose")->click();
    QCOMPARE(pending.size(), 1);
    QVERIFY(qAbs(pending.first() - before.first() - 6) < 0.3); // prints what stands

    // After closing without Save the word is back where it was in the first print.
    const QList<double> discarded = wordXs(printTo("discarded.pdf"), "Sender");
    QVERIFY(qAbs(discarded.first() - before.first()) < 0.3);

    openDialog();
    select(row);
    type("TxtPrintOfXRight", "10");
    type("TxtPageLeft", "4");
    find<QPushButton>("CmdOk")->click();
    find<QPushButton>("CmdClose")->click();
    // Reads the layout from the database, so the last print proves the saved values and not a
    // working copy left from the dialog.
    m_env.form->LoadLayout("New"); // what the form does after the dialog
    const QList<double> after = wordXs(printTo("after.pdf"), "Sender");
    QCOMPARE(after.size(), 1);
    QVERIFY2(qAbs(after.first() - before.first() - 6) < 0.3,
             qPrintable(QString("%1 -> %2").arg(before.first()).arg(after.first())));
}

void TestFrmPrintSet::printChoiceStoredAsTyped()
{
    QTemporaryDir dir;
    openDialog();
    select(6);
    type("CboPrint", "打印 ");
    find<QPushButton>("CmdOk")->click();
    find<QPushButton>("CmdClose")->click();
    // The trailing space is stored as typed. With it the text is no longer the plain choice from
    // the list, and the item is left out of the print below.
    QCOMPARE(stored(6, "FNotPrint").toString(), QString("打印 "));
    m_env.form->LoadLayout("New");
    PdfPrintTarget printer(dir.filePath("e.pdf"));
    m_env.form->printEnvelope();
    QVERIFY(wordXs(dir.filePath("e.pdf"), "Sender").isEmpty());
    // Another word is found in the same PDF, which shows that the file was printed and read, and
    // that "Sender" is absent for the right reason.
    QCOMPARE(wordXs(dir.filePath("e.pdf"), "Road").size(), 1);
}

void TestFrmPrintSet::closeBoxDiscards()
{
    openDialog();
    select(2);
    type("TxtPrintOfY", "66");
    type("TxtPageSetTop", "9");
    // The close box of the window takes the same way out as CmdClose: page and item changes are
    // both dropped.
    m_dialog->close();
    QVERIFY(!m_env.form->layout().isPagePending());
    QVERIFY(!m_env.form->layout().areItemsPending());
    QVERIFY(stored(2, "FPrintOfY").toDouble() != 66.0);
}

void TestFrmPrintSet::printerChoice()
{
    // Has no answers yet, so the first request counts as cancelled.
    ScriptedPrinterChooser chooser;
    RecordingDefaultPrinter defaults;
    openDialog();
    find<QPushButton>("CmdPrintSel")->click(); // cancelled
    QCOMPARE(chooser.asked, 1);
    QVERIFY(defaults.names.isEmpty());
    // The explanation is shown even though the choice is then cancelled.
    QCOMPARE(m_env.boxes->texts(), QStringList{PrintSetTexts::printerWarning()});
    QCOMPARE(m_env.boxes->last().caption, QString("鹭岚精简免费版提示"));
    QVERIFY(PrintSetTexts::printerWarning().contains("默认打印机不会被更改"));

    // The choice is the program's, for this type, and outlives the program; the
    // system's default printer is not touched.
    const QString systemDefault = QPrinterInfo::defaultPrinterName();
    // Answers the next request with this printer name.
    chooser.answers << "EnvelopePDF";
    find<QPushButton>("CmdPrintSel")->click();
    QVERIFY(defaults.names.isEmpty());
    QCOMPARE(QPrinterInfo::defaultPrinterName(), systemDefault);
    // Opened on the file itself, to show that the choice was written to disk and not just kept in
    // memory. The local name hides the member function stored here.
    QSettings stored(AppPaths::settingsFile(), QSettings::IniFormat);
    QCOMPARE(stored.value("Printers/type5").toString(), QString("EnvelopePDF"));
    QCOMPARE(ProgramPrinter::remembered(5), QString("EnvelopePDF"));
    QCOMPARE(ProgramPrinter::remembered(4), QString()); // another type keeps its own
    // A printer no longer installed falls back to the system's default.
    ProgramPrinter::remember(4, "GonePrinter");
    // The remembered name stays, but it is not used while no such printer is installed.
    QCOMPARE(ProgramPrinter::forType(4), systemDefault);
    // Can be checked only on a machine that has a print queue of this name; elsewhere the line is
    // passed over.
    if (QPrinterInfo::availablePrinterNames().contains("EnvelopePDF"))
        QCOMPARE(ProgramPrinter::forType(5), QString("EnvelopePDF"));
}

void TestFrmPrintSet::helpTexts_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("memo");
    QTest::newRow("list") << "ListField" << PrintSetTexts::kMemoList;
    QTest::newRow("wrap") << "TxtLen" << PrintSetTexts::kMemoLen;
    // The box can take the focus because the dialog opens on a postal code item; for other items
    // it is hidden.
    QTest::newRow("spacing") << "TxtPrintOfJJ" << PrintSetTexts::kMemoSpacing;
    QTest::newRow("font") << "CboFontName" << PrintSetTexts::kMemoFontName;
    QTest::newRow("size") << "CboFontSize" << PrintSetTexts::kMemoFontSize;
    QTest::newRow("print") << "CboPrint" << PrintSetTexts::kMemoPrint;
    QTest::newRow("landscape") << "OptLandscape" << PrintSetTexts::kMemoDirection;
    QTest::newRow("portrait") << "OptPortrait" << PrintSetTexts::kMemoDirection;
    QTest::newRow("width") << "TxtPageWidth" << PrintSetTexts::kMemoWidth;
    QTest::newRow("height") << "TxtPageHeigth" << PrintSetTexts::kMemoHeight;
}

void TestFrmPrintSet::helpTexts()
{
    QFETCH(QString, control);
    QFETCH(QString, memo);
    openDialog();
    // This box has no help text of its own, so the note must not change.
    focus(edit("TxtPageSetLeft")); // not one of them: the opening text stays
    QCOMPARE(find<QLabel>("LblMemo")->text(), PrintSetTexts::kMemoOpening);
    // Looked up as a plain QWidget, since the rows name line edits, combo boxes, radio buttons and
    // the list.
    focus(m_dialog->findChild<QWidget*>(control));
    QCOMPARE(find<QLabel>("LblMemo")->text(), memo);
    focus(edit("TxtPrintOfX"));
    QCOMPARE(find<QLabel>("LblMemo")->text(), memo); // stays until another replaces it
}

void TestFrmPrintSet::adjustmentHelpAndTooltips()
{
    openDialog();
    find<QPushButton>("Command2")->click();
    QCOMPARE(m_env.boxes->last().caption, QString("提示"));
    const QStringList lines = m_env.boxes->last().text.split('\n');
    // Two sections with an empty line after each, at 3 and 6, so their headings stand at 0 and 4.
    QCOMPARE(lines.size(), 8);
    QCOMPARE(lines[0], QString("（1）打印位置微调说明："));
    QVERIFY(lines[2].startsWith("    另外，对邮政编码的调整"));
    QVERIFY(lines[3].isEmpty() && lines[6].isEmpty());
    QCOMPARE(lines[4], QString("（2）信封打印整体偏移调整说明："));
    QCOMPARE(edit("TxtPrintOfX")->toolTip(), PrintSetTexts::kTipPrintOfX);
    QCOMPARE(edit("TxtPageSetTop")->toolTip(), PrintSetTexts::kTipPageSetTop);
    QCOMPARE(find<QPushButton>("CmdOk")->toolTip(), PrintSetTexts::kTipOk);
    QCOMPARE(find<LinkLabel>("Label11")->toolTip(),
             QString("点击此处查看如何在打印机上放置信封的示意图"));
}

void TestFrmPrintSet::pointerHighlighting()
{
    openDialog();
    // The caption colour is kept in a property of the group box and read back from there, with no
    // need to look at pixels.
    auto colour = [this](const char* group) {
        return find<QGroupBox>(group)->property("captionColor").value<QColor>();
    };
    // Sends the move straight to the widget, so the test does not depend on where the real pointer
    // is.
    auto move = [](QWidget* w) {
        QMouseEvent e(QEvent::MouseMove, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    };
    move(find<QGroupBox>("FraDirection"));
    QVERIFY(find<LinkLabel>("Label11")->isHot());
    QCOMPARE(colour("FraDirection"), QColor(Qt::red));
    QCOMPARE(colour("FraItem"), QColor(Qt::black));
    // The nudge group lies within the item settings: moving over it lights its link and the
    // caption of FraItem, and the link of the previous group goes out.
    move(find<QGroupBox>("FraNudge"));
    QVERIFY(find<LinkLabel>("Label18")->isHot());
    QVERIFY(!find<LinkLabel>("Label11")->isHot());
    QCOMPARE(colour("FraItem"), QColor(Qt::red));
    // This group lights its own caption, and the link lit before it must go out.
    move(find<QGroupBox>("FraSize"));
    QCOMPARE(colour("FraSize"), QColor(Qt::red));
    QVERIFY(!find<LinkLabel>("Label18")->isHot());
    move(find<QGroupBox>("FraPage"));
    QVERIFY(find<LinkLabel>("Label21")->isHot());
    // A group that lights nothing itself. Moving over it has to put everything back to black, with
    // no link left hot or underlined.
    move(find<QGroupBox>("Frame1"));
    for (const char* g : {"FraDirection", "FraSize", "FraItem", "FraPage"})
        QCOMPARE(colour(g), QColor(Qt::black));
    for (const char* l : {"Label11", "Label18", "Label21"}) {
        QVERIFY(!find<LinkLabel>(l)->isHot());
        QVERIFY(!find<LinkLabel>(l)->font().underline());
    }
}

void TestFrmPrintSet::illustrationWindows_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("caption");
    QTest::newRow("placing") << "Label11"
                             << "FrmPrintSetShow1"
                             << "方向示意图";
    QTest::newRow("offset") << "Label21"
                            << "FrmPrintSetShow2"
                            << "票据整体偏移调整设置示意图(请仔细阅读其中说明并参照其进行调整)";
    QTest::newRow("fine tuning")
        << "Label18"
        << "FrmPrintSetShow3"
        << "票据上各打印内容打印位置调整设置示意图(请仔细阅读其中说明并参照其进行调整)";
}

void TestFrmPrintSet::illustrationWindows()
{
    QFETCH(QString, link);
    QFETCH(QString, window);
    QFETCH(QString, caption);
    openDialog();
    Navigator navigator; // the settings window asks; the Navigator opens it
    navigator.answerRequestsOf(m_dialog);
    QString seen, title;
    bool closed = false;
    // Armed before the click, because the window is modal and the click does not return until the
    // window has closed. The callback also has to cope with null, when no window came up.
    WhenModal answer([&](QWidget* modal) {
        if (!modal)
            return;
        // Noted inside the callback, since the window may be gone once the click returns. If none
        // opened, the text stays empty and the comparison below fails.
        seen = modal->objectName();
        title = modal->windowTitle();
        auto* picture = modal->findChild<QLabel*>("Picture1");
        // The picture must have been loaded; a missing image gives a label with a null pixmap. A
        // failure here leaves the callback only.
        QVERIFY(picture && !picture->pixmap().isNull());
        // A click on the picture is the way to close the window.
        QTest::mouseClick(picture, Qt::LeftButton);
        closed = !modal->isVisible();
    });
    QTest::mouseClick(m_dialog->findChild<LinkLabel*>(link), Qt::LeftButton);
    QCOMPARE(seen, window);
    QCOMPARE(title, caption);
    QVERIFY(closed);
}

void TestFrmPrintSet::openedFromTheEnvelopeForm()
{
    Navigator navigator;
    navigator.answerRequestsOf(m_env.form.get());
    InstalledQueues queues;
    QString seen;
    // Must be in place before the action is triggered, as the trigger returns only when the
    // settings dialog has been closed.
    WhenModal answer([&](QWidget* modal) {
        if (!modal)
            return;
        seen = modal->objectName();
        // Closes the dialog without saving, which also lets the trigger below return.
        modal->findChild<QPushButton*>("CmdClose")->click();
    });
    m_env.form->findChild<QAction*>("ToolBarSet")->trigger();
    QCOMPARE(seen, QString("FrmPrintSet"));
}

QTEST_MAIN(TestFrmPrintSet)
#include "test_frmprintset.moc"
