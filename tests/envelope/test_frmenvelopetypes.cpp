#include "2-db/Database.h"
#include "6-envelope/EnvelopeControls.h"
#include "6-envelope/EnvelopePrintout.h"
#include "6-envelope/EnvelopeTypeStore.h"
#include "6-envelope/LayoutLoader.h"
#include "6-envelope/LayoutWorkingCopy.h"
#include "6-envelope/ui/FrmEnvelopeTypes.h"
#include "6-envelope/ui/FrmPost.h"
#include "6-envelope/ui/LayoutCanvas.h"
#include "support/EnvelopeData.h"
#include "support/PrintedEnvelope.h"
#include "support/ScriptedPrintChoices.h"
#include "support/TestAppFolder.h"
#include "support/TestServices.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Characters whose glyphs the fonts share with radicals: the PDF reads them back as printed.
const QString kName = QStringLiteral("齐心"), kOrganisation = QStringLiteral("高新自动化木器厂"),
              kAddress = QStringLiteral("广东省深圳市南山区大道一号二十八栋"),
              kCode = QStringLiteral("518057"), kPhone = QStringLiteral("0592-5551234");

template <typename T> T* child(QWidget* window, const char* name)
{
    T* found = window->findChild<T*>(QLatin1String(name));
    if (!found)
        qWarning() << "no" << name;
    return found;
}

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
    QString key;
    QPointF expected, found;
    bool present = false;
};

// 打印信封 on the envelope form, whose only sender profile is the type's,
// into a PDF, read back on the envelope whichever way it was fed.
QList<Mark> printThroughForm(int postId, const QString& pdf, QList<PrintedEnvelope::Word>* words)
{
    FrmPost form;
    if (form.layout().page().postId != postId) {
        qWarning() << "the form opened on" << form.layout().page().postId;
        return {};
    }
    form.pickRecipient(kName, kOrganisation, kAddress, kCode, kPhone);
    ScriptedPrintChoices choices([pdf](PrintChoice* choice) {
        choice->destination = PrintChoice::Destination::PdfFile;
        choice->pdfFile = pdf;
        return true;
    });
    form.printEnvelope();
    const PrintLayout page = form.layout().page();
    PrintedEnvelope printed;
    QString error;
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
        if (!item.isPrinted() || control == contents.cend() || !control->visible)
            continue;
        const QPointF at(page.billLeft + item.printX, page.billTop + item.printY);
        QList<std::pair<QString, QPointF>> wanted;
        if (item.isPostalCode()) {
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
            marks << mark;
        }
    }
    return marks;
}

// Every mark where its item is: its left edge on the item's x, its top as far
// below the item's y as it was in the print before the items moved (less a
// shift common to the whole page).
QStringList misplaced(const QList<Mark>& marks, const QHash<QString, double>& dropBefore,
                      double pageShift = 0)
{
    QStringList faults;
    for (const Mark& m : marks) {
        const double dx = m.found.x() - m.expected.x();
        const double dy = m.found.y() - m.expected.y() - dropBefore.value(m.key) - pageShift;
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

private:
    std::unique_ptr<TestAppFolder> m_app;
    std::unique_ptr<RecordingMessageBoxes> m_boxes;
    std::unique_ptr<ScriptedFileDialogs> m_files;
    QTemporaryDir m_dir;
};

void TestFrmEnvelopeTypes::init()
{
    m_app = std::make_unique<TestAppFolder>();
    QVERIFY(m_app->openDatabase());
    QVERIFY(markOperatorLoggedIn());
    m_boxes = std::make_unique<RecordingMessageBoxes>();
    m_files = std::make_unique<ScriptedFileDialogs>();
}

void TestFrmEnvelopeTypes::cleanup()
{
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
        FrmEnvelopeTypes window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mouseClick(child<QPushButton>(&window, "CmdNew"), Qt::LeftButton);
        postId = window.currentPostId();
        QVERIFY(postId > 6);
        child<QLineEdit>(&window, "TxtTypeName")->setText("公司信封");
        QTest::mouseClick(child<QPushButton>(&window, "CmdRename"), Qt::LeftButton);
        child<QLineEdit>(&window, "TxtWidth")->setText("230");
        child<QLineEdit>(&window, "TxtHeight")->setText("160");
        QTest::mouseClick(child<QPushButton>(&window, "CmdSize"), Qt::LeftButton);
        QVERIFY2(m_boxes->shown.isEmpty(), qPrintable(m_boxes->texts().join('\n')));
        QCOMPARE(child<QListWidget>(&window, "LstTypes")->currentItem()->text(),
                 QString("公司信封"));
    }
    QVERIFY(addSenderProfile(postId, "北京大学出版社", "北京市海淀区成府路205号", "100871"));

    // Before anything moves: where each mark's top reads, below its item's y.
    QString pdf = m_dir.filePath("before.pdf");
    for (const Mark& m : printThroughForm(postId, pdf, nullptr)) {
        QVERIFY2(m.present, qPrintable(m.key));
        QVERIFY2(std::abs(m.found.x() - m.expected.x()) <= 0.05, qPrintable(m.key));
        dropBefore.insert(m.key, m.found.y() - m.expected.y());
    }
    QVERIFY2(dropBefore.size() >= 18, qPrintable(dropBefore.keys().join(' ')));

    LayoutWorkingCopy before;
    QVERIFY(LayoutLoader::load(postId, before, nullptr).ok());
    m_boxes->clear(); // what the form said while it printed
    {
        FrmEnvelopeTypes window(postId);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        LayoutCanvas* canvas = window.canvas();
        const LayoutWorkingCopy& layout = window.editor().layout();
        const double ppm = canvas->pixelsPerMm();
        QCOMPARE(canvas->size(), QSize(qRound(230 * ppm), qRound(160 * ppm)));

        // The recipient's name dragged 40 px right and 8 px down.
        const int name = rowOf(layout, EnvelopeControls::kRecipientName);
        const QPoint grab = canvas->itemRect(name).center().toPoint();
        QTest::mousePress(canvas, Qt::LeftButton, {}, grab);
        QTest::mouseMove(canvas, grab + QPoint(20, 4));
        QTest::mouseMove(canvas, grab + QPoint(40, 8));
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, grab + QPoint(40, 8));
        const LayoutItem was = before.item(name);
        const LayoutItem dragged = layout.item(name);
        QVERIFY(std::abs(dragged.printX - (was.printX + 40 / ppm)) < 0.01);
        QVERIFY(std::abs(dragged.printY - (was.printY + 8 / ppm)) < 0.01);
        QCOMPARE(child<QLabel>(&window, "LblPosition")->text(),
                 QString("收信人姓名  X %1 毫米  Y %2 毫米")
                     .arg(dragged.printX, 0, 'f', 1)
                     .arg(dragged.printY, 0, 'f', 1));
        QCOMPARE(window.editor().undoStack().count(), 1); // the whole drag is one step

        // Nudged: three times 0.1 mm right, once 1 mm down; the last undone and redone.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(canvas, Qt::Key_Right);
        QTest::keyClick(canvas, Qt::Key_Down, Qt::ShiftModifier);
        QTest::mouseClick(child<QPushButton>(&window, "CmdUndo"), Qt::LeftButton);
        QCOMPARE(layout.item(name).printY, dragged.printY);
        QTest::mouseClick(child<QPushButton>(&window, "CmdRedo"), Qt::LeftButton);
        QCOMPARE(layout.item(name).printX, std::round((dragged.printX + 0.3) * 100) / 100);
        QCOMPARE(layout.item(name).printY, std::round((dragged.printY + 1) * 100) / 100);

        // The recipient's code boxes 2 mm left, chosen in the item list.
        auto* list = child<QListWidget>(&window, "LstItems");
        const int code = rowOf(layout, EnvelopeControls::kRecipientCode);
        list->setCurrentRow(window.editor().placeableRows().indexOf(code));
        QCOMPARE(canvas->selectedRow(), code);
        canvas->setFocus();
        QTest::keyClick(canvas, Qt::Key_Left, Qt::ShiftModifier);
        QTest::keyClick(canvas, Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(layout.item(code).printX, before.item(code).printX - 2);

        // The phone no longer printed.
        const int phone = rowOf(layout, EnvelopeControls::kRecipientPhone);
        list->item(window.editor().placeableRows().indexOf(phone))->setCheckState(Qt::Unchecked);
        QVERIFY(!layout.item(phone).isPrinted());

        QTest::mouseClick(child<QPushButton>(&window, "CmdSave"), Qt::LeftButton);
        window.close();
        QVERIFY2(m_boxes->shown.isEmpty(), qPrintable(m_boxes->texts().join('\n')));
    }

    QList<PrintedEnvelope::Word> turnedWords;
    for (int feed : {1, 2}) {
        if (feed == 2) {
            FrmEnvelopeTypes window(postId);
            QTest::mouseClick(child<QRadioButton>(&window, "OptFeed2"), Qt::LeftButton);
        }
        pdf = m_dir.filePath(QString("feed%1.pdf").arg(feed));
        QList<PrintedEnvelope::Word> words;
        const QList<Mark> marks = printThroughForm(postId, pdf, &words);
        QCOMPARE(marks.size(), dropBefore.size() - 1); // without the phone
        // Turned, the whole page reads 0.17 mm nearer the envelope's top edge
        // (the sheet's turned side is whole points): the items keep their
        // places to each other within 0.05 mm, the page within the house's 0.3 mm.
        double pageShift = 0;
        if (feed == 2 && !marks.isEmpty()) {
            for (const Mark& m : marks)
                pageShift += m.found.y() - m.expected.y() - dropBefore.value(m.key);
            pageShift /= marks.size();
            QVERIFY2(std::abs(pageShift) < kPrintToleranceMm,
                     qPrintable(QString::number(pageShift)));
        }
        const QStringList faults = misplaced(marks, dropBefore, pageShift);
        QVERIFY2(faults.isEmpty(), qPrintable(QString("feed %1:\n").arg(feed) + faults.join('\n')));
        QVERIFY(std::none_of(words.cbegin(), words.cend(),
                             [](const PrintedEnvelope::Word& w) { return w.text == kPhone; }));
        turnedWords = words;
    }

    // 导出类型, then 导入类型 into a fresh database: the same envelope.
    const QString file = m_dir.filePath("公司信封.json");
    {
        FrmEnvelopeTypes window(postId);
        m_files->answers << file;
        QTest::mouseClick(child<QPushButton>(&window, "CmdExport"), Qt::LeftButton);
        QCOMPARE(m_files->requests.last().caption, QString("导出类型"));
    }
    QVERIFY(QFileInfo(file).size() > 1000);
    m_app.reset();
    m_app = std::make_unique<TestAppFolder>();
    QVERIFY(m_app->openDatabase());
    QVERIFY(markOperatorLoggedIn());
    int importedId = 0;
    {
        FrmEnvelopeTypes window;
        m_boxes->clear();
        m_files->answers << file;
        QTest::mouseClick(child<QPushButton>(&window, "CmdImport"), Qt::LeftButton);
        QVERIFY2(m_boxes->shown.isEmpty(), qPrintable(m_boxes->texts().join('\n')));
        importedId = window.currentPostId();
        QCOMPARE(child<QListWidget>(&window, "LstTypes")->currentItem()->text(),
                 QString("公司信封"));
    }
    QVERIFY(addSenderProfile(importedId, "北京大学出版社", "北京市海淀区成府路205号", "100871"));
    QList<PrintedEnvelope::Word> importedWords;
    printThroughForm(importedId, m_dir.filePath("imported.pdf"), &importedWords);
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
    QVERIFY(execSql("INSERT INTO Qel_ZuziZozoSave (FPostId, FPostType, FClientName) "
                    "VALUES (?, '快递单', '张三')",
                    {made.postId}));
    FrmEnvelopeTypes window(made.postId);
    auto* remove = child<QPushButton>(&window, "CmdDelete");
    const QString question =
        "信封类型“快递单”正在使用：1个已保存的信封，1个寄信人档案。\n"
        "删除后历史记录仍然保留并显示这个类型的名称，它的寄信人档案一并删除。\n"
        "确实要删除吗？";
    m_boxes->answers << MsgAnswer::No;
    QTest::mouseClick(remove, Qt::LeftButton);
    QCOMPARE(m_boxes->last().text, question);
    QCOMPARE(m_boxes->last().defaultAnswer, MsgAnswer::No);
    QCOMPARE(window.currentPostId(), made.postId);
    QCOMPARE(queryValue("SELECT COUNT(*) FROM Qel_ZuziZozoList").toInt(), 7);

    m_boxes->answers << MsgAnswer::Yes;
    QTest::mouseClick(remove, Qt::LeftButton);
    QCOMPARE(m_boxes->shown.size(), 2);
    QCOMPARE(queryValue("SELECT COUNT(*) FROM Qel_ZuziZozoList").toInt(), 6);
    QCOMPARE(queryValue("SELECT COUNT(*) FROM Qel_ZuziZozoNoIDList").toInt(), 0);
    QCOMPARE(queryValue("SELECT FPostType FROM Qel_ZuziZozoSave").toString(), QString("快递单"));
    QCOMPARE(window.currentPostId(), 1);
    QCOMPARE(child<QListWidget>(&window, "LstTypes")->count(), 6);
}

void TestFrmEnvelopeTypes::standardTypesAreShownNotChanged()
{
    FrmEnvelopeTypes window(5);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(child<QLabel>(&window, "LblStandard")->isVisible());
    for (const char* name : {"CmdRename", "CmdSize", "CmdDelete", "CmdPicture", "CmdSave"})
        QVERIFY2(!child<QWidget>(&window, name)->isEnabled(), name);
    LayoutCanvas* canvas = window.canvas();
    const int row = canvas->selectedRow();
    const double x = window.editor().layout().item(row).printX;
    QTest::keyClick(canvas, Qt::Key_Right, Qt::ShiftModifier);
    const QPoint grab = canvas->itemRect(row).center().toPoint();
    QTest::mousePress(canvas, Qt::LeftButton, {}, grab);
    QTest::mouseMove(canvas, grab + QPoint(30, 30));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, grab + QPoint(30, 30));
    QCOMPARE(window.editor().layout().item(row).printX, x);
    QCOMPARE(window.editor().undoStack().count(), 0);
    // A copy can be changed.
    QTest::mouseClick(child<QPushButton>(&window, "CmdCopy"), Qt::LeftButton);
    QCOMPARE(child<QListWidget>(&window, "LstTypes")->currentItem()->text(),
             QString("DL号信封副本"));
    QVERIFY(child<QWidget>(&window, "CmdSize")->isEnabled());
    QVERIFY(m_boxes->shown.isEmpty());
}

void TestFrmEnvelopeTypes::damagedTypeFileIsRefused()
{
    const QString file = m_dir.filePath("坏的.json");
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(R"({"format": "qel-envelope-type", "version": 1, "name": "坏", "widthMm": 230,
               "heightMm": 160, "feed": 1, "picture": null, "items": [{"field": "TxtEvil"}]})");
    f.close();
    FrmEnvelopeTypes window;
    m_files->answers << file;
    QTest::mouseClick(child<QPushButton>(&window, "CmdImport"), Qt::LeftButton);
    QCOMPARE(m_boxes->texts(), QStringList{"信封类型文件已损坏：“caption”不是文字或太长。"});
    QCOMPARE(queryValue("SELECT COUNT(*) FROM Qel_ZuziZozoList").toInt(), 6);
}

QTEST_MAIN(TestFrmEnvelopeTypes)
#include "test_frmenvelopetypes.moc"
