/*
 * Drives the envelope types window as a user would, with clicks, drags and keys, and checks the
 * result on the printed page. printThroughForm() prints a type through the envelope form into a
 * PDF, reads it back in envelope millimetres and pairs each item with the place where it was
 * found. Message boxes and file dialogs are replaced by recorders, whose answers must be queued
 * before the click that needs them. The window and the form meet only in the database, so edits
 * have to be saved before they can show in print.
 */
#include "1-platform/Clock.h"
#include "2-db/Database.h"
#include "6-envelope/EnvelopeControls.h"
#include "6-envelope/EnvelopePrintout.h"
#include "6-envelope/EnvelopeTypeFile.h"
#include "6-envelope/EnvelopeTypeStore.h"
#include "6-envelope/LayoutLoader.h"
#include "6-envelope/LayoutWorkingCopy.h"
#include "6-envelope/PrintSetTexts.h"
#include "6-envelope/ui/EnvelopePrintJob.h"
#include "6-envelope/ui/FrmEnvelopeTypes.h"
#include "6-envelope/ui/FrmPost.h"
#include "6-envelope/ui/FrmPrintPreview.h"
#include "6-envelope/ui/FrmPrintSet.h"
#include "6-envelope/ui/LayoutCanvas.h"
#include "support/EnvelopeData.h"
#include "support/PrintedEnvelope.h"
#include "support/ScriptedPrintChoices.h"
#include "support/TestAppFolder.h"
#include "support/TestServices.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Characters whose glyphs the fonts share with radicals: the PDF reads them back as printed.
const QString kName = QStringLiteral("齐心"), kOrganisation = QStringLiteral("高新自动化木器厂"),
              kAddress = QStringLiteral("广东省深圳市南山区大道一号二十八栋"),
              kCode = QStringLiteral("518057"), kPhone = QStringLiteral("0592-5551234");

// Callers use the result without checking it, so the warning is what names a missing child.
template <typename T> T* typesChild(QWidget* window, const char* name)
{
    T* found = window->findChild<T*>(QLatin1String(name));
    if (!found)
        qWarning() << "no" << name;
    return found;
}

// Gives a row of the layout, or -1 if no item has that field. This is not the row in the window's
// item list, which shows only placeable items; placeableRows().indexOf() turns one into the other.
int rowOf(const LayoutWorkingCopy& layout, const QString& field)
{
    for (int row = 0; row < layout.itemCount(); ++row)
        if (layout.item(row).fieldName == field)
            return row;
    return -1;
}

// One printed mark of an item: a text's line or a postal-code digit, where
// the layout puts it and where the PDF has it (millimetres on the envelope).
struct Mark
{
    // The field name, "#" and a running number: "LblFixedText1#0" for a text, while a postal code
    // has one key for each digit.
    QString key;
    QPointF expected, found;
    // While this is false, found holds no position.
    bool present = false;
};

// 打印信封 on the envelope form, whose only sender profile is the type's,
// into a PDF, read back on the envelope whichever way it was fed.
QList<Mark> printThroughForm(int postId, const QString& pdf, QList<PrintedEnvelope::Word>* words)
{
    FrmPost form;
    // A form opened on another type would print a different layout, and the offsets would mean
    // nothing. The empty list makes the callers' checks fail instead.
    if (form.layout().page().postId != postId) {
        qWarning() << "the form opened on" << form.layout().page().postId;
        return {};
    }
    form.pickRecipient(kName, kOrganisation, kAddress, kCode, kPhone);
    // Has to be in place before printEnvelope() asks for a destination, and stay alive until it
    // has finished.
    ScriptedPrintChoices choices([pdf](PrintChoice* choice) {
        choice->destination = PrintChoice::Destination::PdfFile;
        choice->pdfFile = pdf;
        return true;
    });
    form.printEnvelope();
    const PrintLayout page = form.layout().page();
    PrintedEnvelope printed;
    QString error;
    // The feed is passed along so that a page printed turned is read back in the envelope's own
    // upright coordinates. That lets both feeds be held against the same expected places.
    if (!printed.read(pdf, {page.billWidth, page.billHeight}, page.fangXiang, &error)) {
        qWarning() << error;
        return {};
    }
    if (words)
        *words = printed.words();
    const EnvelopeContents contents = form.contents();
    QList<Mark> marks;
    for (const LayoutItem& item : form.layout().items()) {
        const auto control = contents.constFind(item.fieldName);
        // Items that are switched off, have no counterpart on the form or are hidden there should
        // leave nothing on paper, so no mark is expected of them.
        if (!item.isPrinted() || control == contents.cend() || !control->visible)
            continue;
        // The type's left and top offsets shift every item alike.
        const QPointF at(page.billLeft + item.printX, page.billTop + item.printY);
        QList<std::pair<QString, QPointF>> wanted;
        if (item.isPostalCode()) {
            // Each digit is a mark of its own, one pitch further right than the last: with a pitch
            // of 8.8 mm the third is expected 17.6 mm from the first.
            for (int k = 0; k < control->code.boxCount(); ++k)
                wanted.append({control->code.box(k), at + QPointF(k * item.printPitch, 0)});
        } else if (!control->text.isEmpty()) {
            wanted.append({control->text, at});
        }
        for (int k = 0; k < wanted.size(); ++k) {
            Mark mark{item.fieldName + QLatin1Char('#') + QString::number(k),
                      wanted[k].second,
                      {},
                      false};
            // The nearest fitting word within 8 mm is taken. A postal code can hold the same digit
            // twice, as 518057 does with its 5, and distance decides which one belongs to this
            // box.
            double best = 1e9;
            for (const PrintedEnvelope::Word& w : printed.words()) {
                const double distance = QLineF(w.box.topLeft(), mark.expected).length();
                // A line's first word: pdftotext may part a line where its script changes.
                if (!w.text.isEmpty() && wanted[k].first.startsWith(w.text) && distance < 8 &&
                    distance < best) {
                    best = distance;
                    mark.found = w.box.topLeft();
                    mark.present = true;
                }
            }
            // Added even when nothing was found, so a missing item is reported by its key and the
            // number of marks does not depend on how well the reading went.
            marks << mark;
        }
    }
    return marks;
}

// Every mark where its item is: its left edge on the item's x, its top as far
// below the item's y as it was in the print before the items moved.
QStringList misplaced(const QList<Mark>& marks, const QHash<QString, double>& dropBefore)
{
    QStringList faults;
    for (const Mark& m : marks) {
        const double dx = m.found.x() - m.expected.x();
        // The box of a word read from the PDF does not start at the item's y, so its earlier
        // distance is taken off. If an item at y 20 read 18.6, its drop is -1.4; moved to y 21 it
        // should read 19.6, and the difference comes to 0. A key with no earlier reading counts as
        // a drop of 0.
        const double dy = m.found.y() - m.expected.y() - dropBefore.value(m.key);
        if (!m.present || std::abs(dx) > 0.05 || std::abs(dy) > 0.05)
            faults << QStringLiteral("%1: %2 (%3, %4)")
                          .arg(m.key,
                               m.present ? QStringLiteral("off by") : QStringLiteral("missing"))
                          .arg(dx, 0, 'f', 3)
                          .arg(dy, 0, 'f', 3);
    }
    return faults;
}
} // namespace

class TestFrmEnvelopeTypes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void typeMadeByHandPrintsWhereItWasPut();
    void deletingATypeInUseAsksFirst();
    void standardTypesAreShownNotChanged();
    void damagedTypeFileIsRefused();
    void fixedTextAndDateMadeInTheWindowPrint();
    void pictureUnderThePreviewAtTrueSize_data();
    void pictureUnderThePreviewAtTrueSize();
    void printSettingsDoNotOverwriteTheTypesWindow();

private:
    std::unique_ptr<TestAppFolder> m_app;
    std::unique_ptr<RecordingMessageBoxes> m_boxes;
    std::unique_ptr<ScriptedFileDialogs> m_files;
    QTemporaryDir m_dir;
};

void TestFrmEnvelopeTypes::init()
{
    // The database comes first, then the logged-in operator, so that both are there before a test
    // opens a window.
    m_app = std::make_unique<TestAppFolder>();
    QVERIFY(m_app->openDatabase());
    QVERIFY(markOperatorLoggedIn());
    m_boxes = std::make_unique<RecordingMessageBoxes>();
    m_files = std::make_unique<ScriptedFileDialogs>();
}

void TestFrmEnvelopeTypes::cleanup()
{
    // Some tests stop the clock at a chosen day. Undoing that here also covers a test that failed
    // halfway, as Qt Test calls cleanup() after those too.
    Clock::useSystem();
    m_files.reset();
    m_boxes.reset();
    m_app.reset();
}

// A 230 x 160 type made in the window, its items dragged and nudged, printed
// in both feeds with every item within 0.05 mm of where it was put; exported
// and imported into a fresh database it prints the same.
void TestFrmEnvelopeTypes::typeMadeByHandPrintsWhereItWasPut()
{
    int postId = 0;
    QHash<QString, double> dropBefore; // how far below its y each mark's top reads
    {
        // The window lives only in this block and is gone before the envelope form is opened.
        FrmEnvelopeTypes window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mouseClick(typesChild<QPushButton>(&window, "CmdNew"), Qt::LeftButton);
        postId = window.currentPostId();
        // The new type is selected straight away, and its id lies above those of the six standard
        // types.
        QVERIFY(postId > 6);
        typesChild<QLineEdit>(&window, "TxtTypeName")->setText("公司信封");
        QTest::mouseClick(typesChild<QPushButton>(&window, "CmdRename"), Qt::LeftButton);
        typesChild<QLineEdit>(&window, "TxtWidth")->setText("230");
        typesChild<QLineEdit>(&window, "TxtHeight")->setText("160");
        QTest::mouseClick(typesChild<QPushButton>(&window, "CmdSize"), Qt::LeftButton);
        // Neither making, renaming nor resizing may have brought up a message.
        QVERIFY2(m_boxes->shown.isEmpty(), qPrintable(m_boxes->texts().join('\n')));
        QCOMPARE(typesChild<QListWidget>(&window, "LstTypes")->currentItem()->text(),
                 QString("公司信封"));
    }
    // Added only now because it needs the new type's id. Being the only profile, it decides which
    // type the envelope form opens on.
    QVERIFY(addSenderProfile(postId, "北京大学出版社", "北京市海淀区成府路205号", "100871"));

    // Before anything moves: where each mark's top reads, below its item's y.
    QString pdf = m_dir.filePath("before.pdf");
    for (const Mark& m : printThroughForm(postId, pdf, nullptr)) {
        QVERIFY2(m.present, qPrintable(m.key));
        // The horizontal place needs no baseline: a word's left edge has to sit on the item's x
        // from the start.
        QVERIFY2(std::abs(m.found.x() - m.expected.x()) <= 0.05, qPrintable(m.key));
        dropBefore.insert(m.key, m.found.y() - m.expected.y());
    }
    // printThroughForm() gives an empty list when it fails, and the loop above would pass over
    // that without a complaint.
    QVERIFY2(dropBefore.size() >= 18, qPrintable(dropBefore.keys().join(' ')));

    // A separate copy of the stored layout, which the edits in the window below do not touch.
    LayoutWorkingCopy before;
    QVERIFY(LayoutLoader::load(postId, before, nullptr).ok());
    m_boxes->clear(); // what the form said while it printed
    {
        FrmEnvelopeTypes window(postId);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        LayoutCanvas* canvas = window.canvas();
        // A reference, so each look at it shows the latest edit. Values needed for a later
        // comparison are copied out of it.
        const LayoutWorkingCopy& layout = window.editor().layout();
        const double ppm = canvas->pixelsPerMm();
        QCOMPARE(canvas->size(), QSize(qRound(230 * ppm), qRound(160 * ppm)));

        // The recipient's name dragged 40 px right and 8 px down.
        const int name = rowOf(layout, EnvelopeControls::kRecipientName);
        // The middle of the item's rectangle, so that the press lands on this item.
        const QPoint grab = canvas->itemRect(name).center().toPoint();
        QTest::mousePress(canvas, Qt::LeftButton, {}, grab);
        // The drag goes halfway and then to its end, so moves that were added up from the press
        // instead of replacing one another would overshoot.
        QTest::mouseMove(canvas, grab + QPoint(20, 4));
        QTest::mouseMove(canvas, grab + QPoint(40, 8));
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, grab + QPoint(40, 8));
        const LayoutItem was = before.item(name);
        const LayoutItem dragged = layout.item(name);
        // Pixels divided by the scale are millimetres: at 4 pixels a millimetre, 40 px would be 10
        // mm and 8 px would be 2 mm.
        QVERIFY(std::abs(dragged.printX - (was.printX + 40 / ppm)) < 0.01);
        QVERIFY(std::abs(dragged.printY - (was.printY + 8 / ppm)) < 0.01);
        QCOMPARE(typesChild<QLabel>(&window, "LblPosition")->text(),
                 QString("收信人姓名  X %1 毫米  Y %2 毫米")
                     .arg(dragged.printX, 0, 'f', 1)
                     .arg(dragged.printY, 0, 'f', 1));
        QCOMPARE(window.editor().undoStack().count(), 1); // the whole drag is one step

        // Nudged: three times 0.1 mm right, once 1 mm down; the last undone and redone.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(canvas, Qt::Key_Right);
        QTest::keyClick(canvas, Qt::Key_Down, Qt::ShiftModifier);
        QTest::mouseClick(typesChild<QPushButton>(&window, "CmdUndo"), Qt::LeftButton);
        // Undo takes back just the last key press, so y returns to where the drag had left it.
        QCOMPARE(layout.item(name).printY, dragged.printY);
        QTest::mouseClick(typesChild<QPushButton>(&window, "CmdRedo"), Qt::LeftButton);
        // Nudged coordinates are held in hundredths of a millimetre: an x dragged to 61.237 ends
        // at 61.54 after three steps of 0.1.
        QCOMPARE(layout.item(name).printX, std::round((dragged.printX + 0.3) * 100) / 100);
        QCOMPARE(layout.item(name).printY, std::round((dragged.printY + 1) * 100) / 100);

        // The recipient's code boxes 2 mm left, chosen in the item list.
        auto* list = typesChild<QListWidget>(&window, "LstItems");
        const int code = rowOf(layout, EnvelopeControls::kRecipientCode);
        // The layout row is turned into a list row first. Choosing it in the list must select the
        // same item on the canvas.
        list->setCurrentRow(window.editor().placeableRows().indexOf(code));
        QCOMPARE(canvas->selectedRow(), code);
        canvas->setFocus();
        QTest::keyClick(canvas, Qt::Key_Left, Qt::ShiftModifier);
        QTest::keyClick(canvas, Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(layout.item(code).printX, before.item(code).printX - 2);

        // The phone no longer printed.
        const int phone = rowOf(layout, EnvelopeControls::kRecipientPhone);
        // The tick in the item list is what says whether an item prints.
        list->item(window.editor().placeableRows().indexOf(phone))->setCheckState(Qt::Unchecked);
        QVERIFY(!layout.item(phone).isPrinted());

        QTest::mouseClick(typesChild<QPushButton>(&window, "CmdSave"), Qt::LeftButton);
        window.close();
        // Closing straight after saving must not ask about unsaved changes, so no message is
        // expected from either.
        QVERIFY2(m_boxes->shown.isEmpty(), qPrintable(m_boxes->texts().join('\n')));
    }

    QList<PrintedEnvelope::Word> turnedWords;
    for (int feed : {1, 2}) {
        if (feed == 2) {
            FrmEnvelopeTypes window(postId);
            QTest::mouseClick(typesChild<QRadioButton>(&window, "OptFeed2"), Qt::LeftButton);
        }
        pdf = m_dir.filePath(QString("feed%1.pdf").arg(feed));
        QList<PrintedEnvelope::Word> words;
        const QList<Mark> marks = printThroughForm(postId, pdf, &words);
        // The phone is a single text and so a single mark; the baseline was taken while it still
        // printed.
        QCOMPARE(marks.size(), dropBefore.size() - 1); // without the phone
        const QStringList faults = misplaced(marks, dropBefore);
        QVERIFY2(faults.isEmpty(), qPrintable(QString("feed %1:\n").arg(feed) + faults.join('\n')));
        // The mark count alone only says that the phone was not looked for. This searches the page
        // itself for the number.
        QVERIFY(std::none_of(words.cbegin(), words.cend(),
                             [](const PrintedEnvelope::Word& w) { return w.text == kPhone; }));
        // Overwritten in each round, so after the loop it holds the print in feed 2, which the
        // imported type is compared with.
        turnedWords = words;
    }

    // 导出类型, then 导入类型 into a fresh database: the same envelope.
    const QString file = m_dir.filePath("公司信封.json");
    {
        FrmEnvelopeTypes window(postId);
        // Queued before the click, because the dialog is answered while the click is being
        // handled.
        m_files->answers << file;
        QTest::mouseClick(typesChild<QPushButton>(&window, "CmdExport"), Qt::LeftButton);
        QCOMPARE(m_files->requests.last().caption, QString("导出类型"));
    }
    QVERIFY(QFileInfo(file).size() > 1000);
    // Dropped first on purpose: assigning the new folder directly would build it while the old one
    // still existed.
    m_app.reset();
    m_app = std::make_unique<TestAppFolder>();
    QVERIFY(m_app->openDatabase());
    QVERIFY(markOperatorLoggedIn());
    int importedId = 0;
    {
        FrmEnvelopeTypes window;
        m_boxes->clear();
        m_files->answers << file;
        QTest::mouseClick(typesChild<QPushButton>(&window, "CmdImport"), Qt::LeftButton);
        QVERIFY2(m_boxes->shown.isEmpty(), qPrintable(m_boxes->texts().join('\n')));
        importedId = window.currentPostId();
        QCOMPARE(typesChild<QListWidget>(&window, "LstTypes")->currentItem()->text(),
                 QString("公司信封"));
    }
    // A type file holds the name, size, feed, picture and items but no sender, so the same profile
    // is entered again to get the same texts in print.
    QVERIFY(addSenderProfile(importedId, "北京大学出版社", "北京市海淀区成府路205号", "100871"));
    QList<PrintedEnvelope::Word> importedWords;
    printThroughForm(importedId, m_dir.filePath("imported.pdf"), &importedWords);
    // Every word of the two pages is compared in reading order. The tolerance is far below the
    // 0.05 mm used elsewhere, since equal stored numbers should print at equal places.
    QCOMPARE(importedWords.size(), turnedWords.size());
    for (int i = 0; i < turnedWords.size(); ++i) {
        QCOMPARE(importedWords[i].text, turnedWords[i].text);
        QVERIFY2(QLineF(importedWords[i].box.topLeft(), turnedWords[i].box.topLeft()).length() <
                     0.001,
                 qPrintable(turnedWords[i].text));
    }
}

void TestFrmEnvelopeTypes::deletingATypeInUseAsksFirst()
{
    const EnvelopeTypeStore::Result made = EnvelopeTypeStore::create("快递单", 230, 127);
    QVERIFY(made.ok);
    QVERIFY(addSenderProfile(made.postId, "本公司", "某路1号", "361000"));
    // One saved envelope and the profile above make up the two counts in the question.
    QVERIFY(execSql("INSERT INTO Qel_ZuziZozoSave (FPostId, FPostType, FClientName) "
                    "VALUES (?, '快递单', '张三')",
                    {made.postId}));
    FrmEnvelopeTypes window(made.postId);
    auto* remove = typesChild<QPushButton>(&window, "CmdDelete");
    const QString question =
        "信封类型“快递单”正在使用：1个已保存的信封，1个寄信人档案。\n"
        "删除后历史记录仍然保留并显示这个类型的名称，它的寄信人档案一并删除。\n"
        "确实要删除吗？";
    // The first time the question is declined, which must leave the type selected and in the
    // database: six standard types and this one make 7.
    m_boxes->answers << MsgAnswer::No;
    QTest::mouseClick(remove, Qt::LeftButton);
    QCOMPARE(m_boxes->last().text, question);
    // No is preset, so pressing Enter without reading deletes nothing.
    QCOMPARE(m_boxes->last().defaultAnswer, MsgAnswer::No);
    QCOMPARE(window.currentPostId(), made.postId);
    QCOMPARE(queryValue("SELECT COUNT(*) FROM Qel_ZuziZozoList").toInt(), 7);

    m_boxes->answers << MsgAnswer::Yes;
    QTest::mouseClick(remove, Qt::LeftButton);
    // One question for each click, and no further message after the deletion.
    QCOMPARE(m_boxes->shown.size(), 2);
    QCOMPARE(queryValue("SELECT COUNT(*) FROM Qel_ZuziZozoList").toInt(), 6);
    QCOMPARE(queryValue("SELECT COUNT(*) FROM Qel_ZuziZozoNoIDList").toInt(), 0);
    QCOMPARE(queryValue("SELECT FPostType FROM Qel_ZuziZozoSave").toString(), QString("快递单"));
    // The deleted type can no longer be selected, so the selection moves to the first standard
    // one.
    QCOMPARE(window.currentPostId(), 1);
    QCOMPARE(typesChild<QListWidget>(&window, "LstTypes")->count(), 6);
}

void TestFrmEnvelopeTypes::standardTypesAreShownNotChanged()
{
    FrmEnvelopeTypes window(5);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(typesChild<QLabel>(&window, "LblStandard")->isVisible());
    for (const char* name : {"CmdRename", "CmdSize", "CmdDelete", "CmdPicture", "CmdSave"})
        QVERIFY2(!typesChild<QWidget>(&window, name)->isEnabled(), name);
    LayoutCanvas* canvas = window.canvas();
    // The window selects an item by itself, so there is something for the key and the mouse to act
    // on.
    const int row = canvas->selectedRow();
    const double x = window.editor().layout().item(row).printX;
    // Keyboard and mouse are tried in turn. An item that did not move and an empty undo stack mean
    // that neither got through, not even as a step that could be undone.
    QTest::keyClick(canvas, Qt::Key_Right, Qt::ShiftModifier);
    const QPoint grab = canvas->itemRect(row).center().toPoint();
    QTest::mousePress(canvas, Qt::LeftButton, {}, grab);
    QTest::mouseMove(canvas, grab + QPoint(30, 30));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, grab + QPoint(30, 30));
    QCOMPARE(window.editor().layout().item(row).printX, x);
    QCOMPARE(window.editor().undoStack().count(), 0);
    // A copy can be changed.
    QTest::mouseClick(typesChild<QPushButton>(&window, "CmdCopy"), Qt::LeftButton);
    // The copy is selected at once and named after its source with "副本" appended.
    QCOMPARE(typesChild<QListWidget>(&window, "LstTypes")->currentItem()->text(),
             QString("DL号信封副本"));
    QVERIFY(typesChild<QWidget>(&window, "CmdSize")->isEnabled());
    QVERIFY(m_boxes->shown.isEmpty());
}

void TestFrmEnvelopeTypes::damagedTypeFileIsRefused()
{
    const QString file = m_dir.filePath("坏的.json");
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The head of this file is in order and its only item has just a field name. Both the missing
    // caption and the unknown field would be grounds for refusal; the expected message shows that
    // the caption is looked at first.
    f.write(R"({"format": "qel-envelope-type", "version": 1, "name": "坏", "widthMm": 230,
               "heightMm": 160, "feed": 1, "picture": null, "items": [{"field": "TxtEvil"}]})");
    // Closing puts the bytes on disk before the window reads the file.
    f.close();
    FrmEnvelopeTypes window;
    m_files->answers << file;
    QTest::mouseClick(typesChild<QPushButton>(&window, "CmdImport"), Qt::LeftButton);
    QCOMPARE(m_boxes->texts(), QStringList{"信封类型文件已损坏：“caption”不是文字或太长。"});
    // Only the standard types are there, so no part of the refused type was kept.
    QCOMPARE(queryValue("SELECT COUNT(*) FROM Qel_ZuziZozoList").toInt(), 6);
}

// 添加文字 and 添加日期 in the window: placed, bold, edited, taken away and
// put back with undo, saved, and printed by 打印信封 where they were put, the
// date being the day of printing.
void TestFrmEnvelopeTypes::fixedTextAndDateMadeInTheWindowPrint()
{
    Clock::setFixed(QDateTime(QDate(2026, 12, 18), QTime(9, 30)));
    const EnvelopeTypeStore::Result made = EnvelopeTypeStore::create("公司信封", 230, 160);
    QVERIFY(made.ok);
    QVERIFY(addSenderProfile(made.postId, "北京大学出版社", "北京市海淀区成府路205号", "100871"));
    // Declared out here because the item is looked up again, by the same row, in a second window
    // further down.
    int fixedRow = 0;
    {
        FrmEnvelopeTypes window(made.postId);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        LayoutCanvas* canvas = window.canvas();
        const LayoutWorkingCopy& layout = window.editor().layout();
        const double ppm = canvas->pixelsPerMm();
        const int before = layout.itemCount();
        auto* list = typesChild<QListWidget>(&window, "LstItems");
        auto* remove = typesChild<QPushButton>(&window, "CmdRemoveItem");
        // Kept apart from the layout's own count, as the list leaves out items that cannot be
        // placed.
        const int listed = list->count();
        QVERIFY(!remove->isEnabled()); // the form's items are hidden, not taken away
        // Takes the distance in canvas pixels; callers multiply millimetres by the scale and round
        // to whole pixels.
        const auto drag = [&](int row, QPoint by) {
            const QPoint grab = canvas->itemRect(row).center().toPoint();
            QTest::mousePress(canvas, Qt::LeftButton, {}, grab);
            QTest::mouseMove(canvas, grab + by / 2);
            QTest::mouseMove(canvas, grab + by);
            QTest::mouseRelease(canvas, Qt::LeftButton, {}, grab + by);
        };

        // A fixed text: added at 10 mm in and chosen, its words typed, bold,
        // dragged to the middle and nudged 2 mm right.
        QTest::mouseClick(typesChild<QPushButton>(&window, "CmdAddText"), Qt::LeftButton);
        // New items go to the end, so the first has the row number that was the count before.
        fixedRow = before;
        QCOMPARE(layout.itemCount(), before + 1);
        QCOMPARE(canvas->selectedRow(), fixedRow);
        QCOMPARE(list->count(), listed + 1);
        QVERIFY(remove->isEnabled());
        auto* words = typesChild<QLineEdit>(&window, "TxtItemText");
        words->setText("内部资料");
        // Return confirms the typed text, as it would for a user.
        QTest::keyClick(words, Qt::Key_Return);
        typesChild<QCheckBox>(&window, "ChkBold")->click();
        drag(fixedRow, QPoint(qRound(80 * ppm), qRound(40 * ppm)));
        canvas->setFocus();
        QTest::keyClick(canvas, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(canvas, Qt::Key_Right, Qt::ShiftModifier);
        const LayoutItem fixed = layout.item(fixedRow);
        QCOMPARE(fixed.fieldName, QString("LblFixedText1"));
        QCOMPARE(fixed.caption, QString("内部资料"));
        QVERIFY(fixed.bold);
        // It starts at 10 mm, is dragged by 80 and nudged twice by 1. The margin of 0.2 mm leaves
        // room for the drag being rounded to whole pixels.
        QVERIFY(std::abs(fixed.printX - (10 + 80 + 2)) < 0.2);
        QVERIFY(std::abs(fixed.printY - (10 + 40)) < 0.2);
        QCOMPARE(list->item(list->count() - 1)->text(), QString("内部资料"));

        // The date, shown as it prints today, in the second format, dragged
        // below the text.
        QTest::mouseClick(typesChild<QPushButton>(&window, "CmdAddDate"), Qt::LeftButton);
        const int date = before + 1;
        QCOMPARE(canvas->selectedRow(), date);
        auto* format = typesChild<QComboBox>(&window, "CboDateFormat");
        QVERIFY(format->isEnabled());
        // The box offers the formats as today's date would look in them. The item itself stores
        // the pattern, as its caption shows below, so that the date can be worked out when
        // printing.
        QCOMPARE(format->currentText(), QString("2026年12月18日"));
        QCOMPARE(format->itemText(1), QString("2026-12-18"));
        format->setCurrentIndex(1);
        // Qt sends activated only when a user picks an entry, not on setCurrentIndex(), so it is
        // sent by hand to reach the window's handler.
        Q_EMIT format->activated(1);
        QCOMPARE(layout.item(date).caption, QString("yyyy-MM-dd"));
        QCOMPARE(list->currentItem()->text(), QString("日期（2026-12-18）"));
        // 15 mm further down than the text was dragged, so the two do not overlap.
        drag(date, QPoint(qRound(80 * ppm), qRound(55 * ppm)));

        // Taken away and put back with undo; a third item added, undone and redone.
        const LayoutItem dated = layout.item(date);
        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(layout.itemCount(), before + 1);
        QCOMPARE(list->count(), listed + 1);
        QTest::mouseClick(typesChild<QPushButton>(&window, "CmdUndo"), Qt::LeftButton);
        // The item comes back at its former row with its caption and its dragged place, not as a
        // newly added date.
        QCOMPARE(layout.itemCount(), before + 2);
        QCOMPARE(layout.item(date).caption, dated.caption);
        QCOMPARE(layout.item(date).printY, dated.printY);
        QTest::mouseClick(typesChild<QPushButton>(&window, "CmdAddText"), Qt::LeftButton);
        // The number in the name counts up with each fixed text, which keeps the field names
        // distinct.
        QCOMPARE(layout.item(before + 2).fieldName, QString("LblFixedText2"));
        QTest::mouseClick(typesChild<QPushButton>(&window, "CmdUndo"), Qt::LeftButton);
        QCOMPARE(layout.itemCount(), before + 2);
        QTest::mouseClick(typesChild<QPushButton>(&window, "CmdRedo"), Qt::LeftButton);
        QCOMPARE(layout.itemCount(), before + 3);
        // Ends on undo, so the third item must be missing from what is saved; the query for
        // LblFixedText2 below checks that.
        QTest::mouseClick(typesChild<QPushButton>(&window, "CmdUndo"), Qt::LeftButton);
        QCOMPARE(layout.itemCount(), before + 2);

        QTest::mouseClick(typesChild<QPushButton>(&window, "CmdSave"), Qt::LeftButton);
        QVERIFY2(m_boxes->shown.isEmpty(), qPrintable(m_boxes->texts().join('\n')));
    }
    // No type is named in the condition, so the count of 1 also means that no other type received
    // the text.
    QCOMPARE(queryValue("SELECT COUNT(*) FROM Qel_ZuziZozoTypeListEntry WHERE FFieldName = "
                        "'LblFixedText1' AND FFieldCaption = '内部资料' AND FFieldFontBold = 1")
                 .toInt(),
             1);
    QCOMPARE(queryValue("SELECT FFieldCaption FROM Qel_ZuziZozoTypeListEntry "
                        "WHERE FFieldName = 'LblPrintDate1'")
                 .toString(),
             QString("yyyy-MM-dd"));
    QCOMPARE(queryValue("SELECT COUNT(*) FROM Qel_ZuziZozoTypeListEntry "
                        "WHERE FFieldName = 'LblFixedText2'")
                 .toInt(),
             0);

    // Printed where they were put: x within 0.05 mm, the ink from the item's
    // y down; the date is the day it prints.
    const auto printedOn = [&](const QString& pdf, PrintedEnvelope* read,
                               QList<PrintedEnvelope::Word>* words = nullptr) {
        const QList<Mark> marks = printThroughForm(made.postId, pdf, words);
        QHash<QString, Mark> byKey;
        for (const Mark& m : marks)
            byKey.insert(m.key, m);
        QString error;
        // The feed is 1, with which a new type starts and which this test leaves alone.
        if (!read->read(pdf, {230, 160}, 1, &error))
            qWarning() << error;
        return byKey;
    };
    PrintedEnvelope boldPrint;
    QHash<QString, Mark> marks = printedOn(m_dir.filePath("fixed.pdf"), &boldPrint);
    for (const char* key : {"LblFixedText1#0", "LblPrintDate1#0"}) {
        QVERIFY2(marks.value(key).present, key);
        const Mark m = marks.value(key);
        const QString at = QString("%1: off by %2, %3")
                               .arg(key)
                               .arg(m.found.x() - m.expected.x())
                               .arg(m.found.y() - m.expected.y());
        QVERIFY2(std::abs(m.found.x() - m.expected.x()) <= 0.05, qPrintable(at));
        // The word's box starts the font's ascent above the line; its ink
        // starts at the line's top or just below it.
        const QRectF ink = boldPrint.inkIn(QRectF(m.expected - QPointF(0.5, 2), QSizeF(25, 6)));
        QVERIFY2(ink.top() >= m.expected.y() - 0.05 && ink.top() < m.expected.y() + 1,
                 qPrintable(at + QString(", ink from %1").arg(ink.top())));
    }
    // 导出类型 then 导入类型 carry them, bold and all.
    QString error;
    // The same writing and reading as behind the two buttons, but in memory and without a dialog.
    const EnvelopeTypeFile::Read file = EnvelopeTypeFile::read(
        EnvelopeTypeFile::write(EnvelopeTypeStore::exported(made.postId, &error)));
    QVERIFY2(file.ok() && error.isEmpty(), qPrintable(file.error + error));
    const EnvelopeTypeStore::Result imported =
        EnvelopeTypeStore::import(file.content, "导入的信封");
    QVERIFY2(imported.ok, qPrintable(imported.message));
    LayoutWorkingCopy saved, copy;
    QVERIFY(LayoutLoader::load(made.postId, saved, nullptr).ok());
    QVERIFY(LayoutLoader::load(imported.postId, copy, nullptr).ok());
    QCOMPARE(copy.itemCount(), saved.itemCount());
    for (int row = 0; row < saved.itemCount(); ++row) {
        const LayoutItem a = saved.item(row), b = copy.item(row);
        QCOMPARE(b.fieldName, a.fieldName);
        QCOMPARE(b.caption, a.caption);
        QCOMPARE(b.bold, a.bold);
        QCOMPARE(QPointF(b.printX, b.printY), QPointF(a.printX, a.printY));
    }

    // Another day than when the date was added. Had the item kept the day instead of the pattern,
    // the second print would still show 2026-12-18.
    Clock::setFixed(QDateTime(QDate(2027, 1, 5), QTime(8, 0)));
    PrintedEnvelope plainPrint;
    {
        // Bold off again, through the window.
        FrmEnvelopeTypes window(made.postId);
        auto* list = typesChild<QListWidget>(&window, "LstItems");
        // The row from the first window still holds after saving and loading, since items come
        // back in their order.
        list->setCurrentRow(window.editor().placeableRows().indexOf(fixedRow));
        typesChild<QCheckBox>(&window, "ChkBold")->click();
        QVERIFY(!window.editor().layout().item(fixedRow).bold);
        QTest::mouseClick(typesChild<QPushButton>(&window, "CmdSave"), Qt::LeftButton);
    }
    QList<PrintedEnvelope::Word> later;
    marks = printedOn(m_dir.filePath("plain.pdf"), &plainPrint, &later);
    QVERIFY(std::any_of(later.cbegin(), later.cend(),
                        [](const PrintedEnvelope::Word& w) { return w.text == "2027-01-05"; }));
    // The same words in bold carry clearly more ink.
    const QRectF words(marks.value("LblFixedText1#0").expected, QSizeF(30, 6));
    const int bold = boldPrint.darkPixels(words), plain = plainPrint.darkPixels(words);
    // Some plain ink is required as well: with an empty area any bold ink at all would pass the
    // comparison.
    QVERIFY2(plain > 0 && bold > plain * 1.15,
             qPrintable(QString("bold %1, plain %2").arg(bold).arg(plain)));
}

// The type's picture under the preview at the type's own size, in both feeds,
// and never on paper.
void TestFrmEnvelopeTypes::pictureUnderThePreviewAtTrueSize_data()
{
    QTest::addColumn<int>("feed");
    QTest::newRow("横向") << 1;
    QTest::newRow("纵向") << 2;
}

void TestFrmEnvelopeTypes::pictureUnderThePreviewAtTrueSize()
{
    QFETCH(int, feed);
    const EnvelopeTypeStore::Result made = EnvelopeTypeStore::create("带图片的信封", 230, 160);
    QVERIFY(made.ok);
    // White at 4 pixels a millimetre, with a black square 20 mm wide 150 mm
    // from the left edge and 20 mm from the top.
    QImage picture(920, 640, QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        QPainter p(&picture);
        p.fillRect(600, 80, 80, 80, Qt::black);
    }
    QByteArray png;
    QBuffer buffer(&png);
    // Encoded in memory, because setPictureBytes() takes the bytes of an image file and not a
    // path.
    QVERIFY(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "PNG"));
    QVERIFY(EnvelopeTypeStore::setPictureBytes(made.postId, png).ok);
    QVERIFY(EnvelopeTypeStore::setFeed(made.postId, feed).ok);
    // Only the recipient's name prints, so the square's place holds no text.
    {
        LayoutWorkingCopy layout;
        QVERIFY(LayoutLoader::load(made.postId, layout, nullptr).ok());
        for (int row = 0; row < layout.itemCount(); ++row)
            if (layout.item(row).fieldName != EnvelopeControls::kRecipientName)
                layout.setItemValue(row, LayoutWorkingCopy::FNotPrint, QString("不打印"));
        // Until then the changes exist only in this copy. The form reads the type from the
        // database and would still print the other items.
        QVERIFY(layout.commit());
    }
    QVERIFY(addSenderProfile(made.postId, "北京大学出版社", "北京市海淀区成府路205号", "100871"));
    FrmPost form;
    QCOMPARE(form.layout().page().postId, made.postId);
    form.pickRecipient(kName, kOrganisation, kAddress, kCode, kPhone);

    // The search area reaches 5 mm beyond the square on each side, from 145 to 175 mm across and
    // 15 to 45 mm down. A square that is shifted or too large therefore shows in the measured
    // edges.
    const QRectF square(150, 20, 20, 20), around = square.adjusted(-5, -5, 5, 5);
    FrmPrintPreview preview(form.layout(), form.envelope(), form.envelopePicture());
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    const QString shownPdf = m_dir.filePath(QString("preview%1.pdf").arg(feed));
    // The preview's own printer is pointed at a PDF, so that printing from the preview puts what
    // it displays, picture included, into a file that can be measured.
    preview.printer()->setOutputFormat(QPrinter::PdfFormat);
    preview.printer()->setOutputFileName(shownPdf);
    preview.view()->print();
    PrintedEnvelope shown;
    QString error;
    QVERIFY2(shown.read(shownPdf, {230, 160}, feed, &error), qPrintable(error));
    const QRectF ink = shown.inkIn(around);
    // Each edge is checked by itself, which covers size as well as place. One pixel of the picture
    // is 0.25 mm wide, so 0.3 allows little more than one.
    for (const double off : {ink.left() - square.left(), ink.top() - square.top(),
                             ink.right() - square.right(), ink.bottom() - square.bottom()})
        QVERIFY2(std::abs(off) < 0.3, qPrintable(QString("square at %1, %2 %3 x %4")
                                                     .arg(ink.left())
                                                     .arg(ink.top())
                                                     .arg(ink.width())
                                                     .arg(ink.height())));

    const QString paperPdf = m_dir.filePath(QString("paper%1.pdf").arg(feed));
    QList<PrintedEnvelope::Word> words;
    // Prints the same type the usual way, through a form of its own.
    printThroughForm(made.postId, paperPdf, &words);
    // The name has to be on the page, or a blank page would pass the check for missing ink.
    QVERIFY(std::any_of(words.cbegin(), words.cend(),
                        [](const PrintedEnvelope::Word& w) { return w.text == kName; }));
    PrintedEnvelope paper;
    QVERIFY2(paper.read(paperPdf, {230, 160}, feed, &error), qPrintable(error));
    // A null rectangle means that no ink was found where the preview showed the square.
    QVERIFY(paper.inkIn(around).isNull());
}

// 保存设置 in 打印定位设置 after the same type was saved in 信封类型管理:
// nothing of the types window is overwritten; the settings read the type
// again and say so, and a second save writes.
void TestFrmEnvelopeTypes::printSettingsDoNotOverwriteTheTypesWindow()
{
    const EnvelopeTypeStore::Result made = EnvelopeTypeStore::create("公司信封", 230, 160);
    QVERIFY(made.ok);
    QVERIFY(addSenderProfile(made.postId, "北京大学出版社", "北京市海淀区成府路205号", "100871"));
    FrmPost form;
    QCOMPARE(form.layout().page().postId, made.postId);
    const int name = rowOf(form.layout(), EnvelopeControls::kRecipientName);
    // Reads a column of the name item straight from the database, by the id the form's layout
    // holds when it is called, so it also works after the form has loaded the type again.
    const auto stored = [&](const char* column) {
        return queryValue(
                   QString("SELECT %1 FROM Qel_ZuziZozoTypeListEntry WHERE FID = ?").arg(column),
                   {form.layout().item(name).id})
            .toDouble();
    };
    // The y before anything is changed, against which both saves are measured.
    const double y = stored("FPrintOfY");
    FrmPrintSet settings(&form);
    settings.show();
    QVERIFY(QTest::qWaitForWindowExposed(&settings));
    typesChild<QListWidget>(&settings, "ListField")->setCurrentRow(name);
    // Typed but not yet saved when the other window writes the same item.
    typesChild<QLineEdit>(&settings, "TxtPrintOfY")->setText(QString::number(y + 5));

    {
        FrmEnvelopeTypes window(made.postId);
        // This moves the item in x while the settings hold a change in y, so the two edits can be
        // told apart in the stored row.
        window.editor().nudge(name, 2, 0, true);
        QTest::mouseClick(typesChild<QPushButton>(&window, "CmdSave"), Qt::LeftButton);
    }
    // Taken after the types window has saved: this is the value that must outlive both clicks on
    // CmdOk.
    const double x = stored("FPrintOfX");
    m_boxes->clear();
    QTest::mouseClick(typesChild<QPushButton>(&settings, "CmdOk"), Qt::LeftButton);
    QCOMPARE(m_boxes->texts(), QStringList{PrintSetTexts::changedElsewhere("公司信封")});
    QCOMPARE(stored("FPrintOfX"), x);
    // The typed value was not written, and the field goes back to the stored one, which is why it
    // has to be entered again for the second attempt.
    QCOMPARE(stored("FPrintOfY"), y);
    // The settings and the form now hold the type as saved.
    QCOMPARE(form.layout().item(name).printX, x);
    QCOMPARE(typesChild<QLineEdit>(&settings, "TxtPrintOfY")->text().toDouble(), y);
    QVERIFY(!form.layout().areItemsPending());

    m_boxes->clear();
    typesChild<QLineEdit>(&settings, "TxtPrintOfY")->setText(QString::number(y + 5));
    QTest::mouseClick(typesChild<QPushButton>(&settings, "CmdOk"), Qt::LeftButton);
    QCOMPARE(m_boxes->texts(), QStringList{PrintSetTexts::saveDone()});
    QCOMPARE(stored("FPrintOfY"), y + 5);
    // The second save starts from the freshly read type, so it writes the new y without bringing
    // back the old x.
    QCOMPARE(stored("FPrintOfX"), x);
}

QTEST_MAIN(TestFrmEnvelopeTypes)
#include "test_frmenvelopetypes.moc"
