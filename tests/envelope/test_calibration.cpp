#include "1-platform/FontSubstitutes.h"
#include "6-envelope/CalibrationReadings.h"
#include "6-envelope/CalibrationSheet.h"
#include "6-envelope/LayoutWorkingCopy.h"
#include "6-envelope/PrintSetTexts.h"
#include "6-envelope/ui/FrmCalibrationReadings.h"
#include "6-envelope/ui/FrmPost.h"
#include "6-envelope/ui/FrmPrintChoice.h"
#include "6-envelope/ui/FrmPrintPreview.h"
#include "6-envelope/ui/FrmPrintSet.h"
#include "6-envelope/ui/PrinterAccess.h"
#include "6-envelope/ui/ProgramPrinter.h"
#include "7-app/ui/Navigator.h"
#include "support/CupsPdfOutput.h"
#include "support/EnvelopeFormFixture.h"
#include "support/ModalDialogs.h"
#include "support/PdfText.h"
#include "support/PrintedEnvelope.h"
#include "support/TestAppFolder.h"
#include "support/TestServices.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using Col = LayoutWorkingCopy;
using Kind = CalibrationSheet::MarkKind;
using Reading = CalibrationReadings::Reading;

Q_DECLARE_METATYPE(CalibrationReadings::Entered)

namespace {
constexpr int kDL = 5;
// A second queue of the test machine's, so that types can sit on two printers.
const QString kOtherQueue = QStringLiteral("EnvelopeDraft");

Reading reading(const QString& left, const QString& right, const QString& up, const QString& down)
{
    Reading r;
    r.box[CalibrationReadings::Left] = left;
    r.box[CalibrationReadings::Right] = right;
    r.box[CalibrationReadings::Up] = up;
    r.box[CalibrationReadings::Down] = down;
    return r;
}

// A small layout: one text item at (20, 30), a postal code of six boxes 9 mm
// apart at (15, 10), and an item that is not printed.
struct SmallLayout
{
    PrintLayout page;
    QList<LayoutItem> items;
    SmallLayout()
    {
        page.billWidth = 220;
        page.billHeight = 110;
        page.billLeft = 1.5;
        page.billTop = -2;
        LayoutItem text;
        text.fieldName = QStringLiteral("TxtClientName");
        text.caption = QStringLiteral("收信人姓名");
        text.notPrint = QStringLiteral("打印");
        text.printX = 20;
        text.printY = 30;
        LayoutItem code;
        code.fieldName = QStringLiteral("ZuziZozoInput1");
        code.caption = QStringLiteral("收信人邮编");
        code.notPrint = QStringLiteral("打印");
        code.lenSize = 6;
        code.printX = 15;
        code.printY = 10;
        code.printPitch = 9;
        LayoutItem off = text;
        off.fieldName = QStringLiteral("TxtQinJi");
        off.caption = QStringLiteral("请寄");
        off.notPrint = QStringLiteral("不打印");
        items = {text, code, off};
    }
};

// Where the crosshair near `expected` prints, read off the raster: its
// vertical arm is the one column of ink that runs through a band above the
// centre from end to end, unbroken (ticks only reach right, labels are short), its
// horizontal arm the one row that runs through a band left of it.
QPointF crossAt(const PrintedEnvelope& sheet, QPointF expected)
{
    constexpr double kStep = 0.05, kFrom = 5.9, kTo = 3.1, kAround = 1.5, kPiece = 0.2;
    const auto arm = [&](bool vertical) {
        QList<double> through;
        for (double d = -kAround; d <= kAround; d += kStep) {
            // Ink in every short piece of the band: one unbroken line, not two
            // labels one above the other.
            bool unbroken = true;
            for (double p = kTo; p < kFrom - 1e-9 && unbroken; p += kPiece) {
                const QRectF piece =
                    vertical ? QRectF(expected.x() + d, expected.y() - p - kPiece, kStep, kPiece)
                             : QRectF(expected.x() - p - kPiece, expected.y() + d, kPiece, kStep);
                unbroken = !sheet.inkIn(piece).isNull();
            }
            if (unbroken)
                through << d;
        }
        if (through.isEmpty())
            return -1000.0;
        double sum = 0;
        for (const double d : through)
            sum += d;
        return sum / through.size() + kStep / 2;
    };
    return expected + QPointF(arm(true), arm(false));
}

// The item a printed word starts: its first line's position (or a postal-code
// box), within the print tolerance across and an em down.
int itemOfWord(const PrintLayout& page, const QList<LayoutItem>& items,
               const PrintedEnvelope::Word& w, int* box)
{
    for (int row = 0; row < items.size(); ++row) {
        const LayoutItem& item = items.at(row);
        if (!item.isPrinted())
            continue;
        const int boxes =
            item.isPostalCode() && item.printPitch > 0 ? CalibrationSheet::boxCount(item) : 1;
        const double em = item.fontSize * 25.4 / 72;
        for (int k = 0; k < boxes; ++k) {
            const double x = page.billLeft + item.printX + k * item.printPitch;
            const double y = page.billTop + item.printY;
            if (std::abs(w.box.left() - x) <= kPrintToleranceMm &&
                std::abs(w.box.top() - y) < 0.6 * em) {
                *box = k;
                return row;
            }
        }
    }
    return -1;
}
} // namespace

// 打印校准页: the sheet's geometry, readings folded into the layout, and both
// read back from real PDFs printed through the program's own path.
class TestCalibration : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void sheetMarksEveryPrintedItem();
    void scaleAndBars();
    void readingsFold_data();
    void readingsFold();
    void crosshairsSitOnThePrintedItems_data();
    void crosshairsSitOnThePrintedItems();
    void readingsMoveTheNextPrintByExactlyThem();
    void badReadingKeepsEverything();
    void wholePageOffsetForEveryTypeOfThePrinter();
    void previewOfTheSheetPrintsIt();
    void sheetThroughTheTypesQueue();
    void sheetToAPdfFileReadsBackAsPrinted();

private:
    QString printEnvelope(const QString& name);
    FrmPrintSet* openSettings();
    // Opens 输入校准读数 from the settings window and works it.
    void enterReadings(const std::function<void(QDialog*)>& work);
    static void type(QDialog* readings, int row, int box, const QString& text);

    EnvelopeFormFixture m_env;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QPrinter> m_printer;
    Navigator m_navigator;
    FrmPrintSet* m_settings = nullptr;
    // 打印校准页's print dialog, worked directly before it is confirmed.
    std::function<void(FrmPrintChoice&)> m_printDialog;
    int m_printAsked = 0;
};

void TestCalibration::initTestCase()
{
    FontSubstitutes::install();
}

void TestCalibration::init()
{
    QVERIFY(m_env.open());
    m_env.form->pickRecipient(QStringLiteral("Zhang"), QStringLiteral("Acme"),
                              QStringLiteral("Lane"), QStringLiteral("100081"),
                              QStringLiteral("12345"));
    m_dir = std::make_unique<QTemporaryDir>();
    m_env.boxes->clear();
}

void TestCalibration::cleanup()
{
    PrinterAccess::setPrinterOverride(nullptr);
    m_printDialog = nullptr;
    m_printAsked = 0;
    delete m_settings;
    m_settings = nullptr;
    m_printer.reset();
    m_env.close();
    m_dir.reset();
}

QString TestCalibration::printEnvelope(const QString& name)
{
    const QString file = m_dir->filePath(name);
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    m_printer->setOutputFormat(QPrinter::PdfFormat);
    m_printer->setOutputFileName(file);
    PrinterAccess::setPrinterOverride(m_printer.get());
    m_env.form->printEnvelope();
    return file;
}

FrmPrintSet* TestCalibration::openSettings()
{
    delete m_settings;
    m_settings = new FrmPrintSet(m_env.form.get());
    m_navigator.answerRequestsOf(m_settings);
    QObject::disconnect(m_settings, &FrmPrintSet::printChoiceRequested, nullptr, nullptr);
    connect(m_settings, &FrmPrintSet::printChoiceRequested, m_settings,
            [this](PrintChoice* choice, bool* chosen) {
                ++m_printAsked;
                FrmPrintChoice dialog(*choice, PrinterAccess::installedNames(), m_settings);
                if (m_printDialog)
                    m_printDialog(dialog);
                dialog.confirm();
                *chosen = dialog.result() == QDialog::Accepted;
                if (*chosen)
                    *choice = dialog.choice();
            });
    m_settings->show();
    return m_settings;
}

void TestCalibration::enterReadings(const std::function<void(QDialog*)>& work)
{
    bool opened = false;
    whenModal(QStringLiteral("FrmCalibrationReadings"), [&](QDialog* d) {
        opened = true;
        work(d);
    });
    m_settings->findChild<QPushButton*>("CmdCalibrateReadings")->click();
    QVERIFY(opened);
}

void TestCalibration::type(QDialog* readings, int row, int box, const QString& text)
{
    readings->findChild<QTableWidget*>("GridReadings")->item(row, box)->setText(text);
}

void TestCalibration::sheetMarksEveryPrintedItem()
{
    const SmallLayout l;
    const CalibrationSheet sheet =
        CalibrationSheet::build(QStringLiteral("DL号信封"), l.page, l.items);
    QCOMPARE(sheet.marks.size(), 3); // the name, and the code's first and last box
    QCOMPARE(sheet.marks[0].kind, Kind::Item);
    QCOMPARE(sheet.marks[0].at, QPointF(21.5, 28));
    QCOMPARE(sheet.marks[0].name, QString("收信人姓名"));
    QCOMPARE(sheet.marks[1].kind, Kind::FirstBox);
    QCOMPARE(sheet.marks[1].at, QPointF(16.5, 8));
    QCOMPARE(sheet.marks[1].name, QString("收信人邮编 首格"));
    QCOMPARE(sheet.marks[2].kind, Kind::LastBox);
    QCOMPARE(sheet.marks[2].at, QPointF(16.5 + 45, 8));
    QCOMPARE(sheet.marks[2].name, QString("收信人邮编 末格"));

    QStringList texts;
    for (const auto& t : sheet.texts)
        texts << t.text;
    for (const char* name : {"收信人姓名", "收信人邮编 首格", "收信人邮编 末格"})
        QVERIFY(texts.contains(name));
    QVERIFY(!texts.contains("请寄"));
    QVERIFY(texts.contains("打印校准页　DL号信封"));
    QVERIFY(texts.contains("信封 220 × 110 毫米　横向打印"));
    QVERIFY(texts.contains("整体偏移：水平 1.5 毫米　垂直 -2 毫米"));

    // The 5 mm grid over the envelope, shifted with it; labels every 10 mm.
    int across = 0, down = 0;
    for (const auto& line : sheet.lines) {
        if (line.grey != CalibrationSheet::kGridGrey)
            continue;
        if (line.from.x() == line.to.x()) {
            QCOMPARE(std::fmod(line.from.x() - 1.5, 5.0), 0.0);
            ++down;
        } else {
            QCOMPARE(std::fmod(line.from.y() + 2, 5.0), 0.0);
            ++across;
        }
    }
    QCOMPARE(down, 220 / 5 + 1);
    QCOMPARE(across, 110 / 5 + 1);
    QVERIFY(texts.contains("210") && texts.contains("100"));
}

void TestCalibration::scaleAndBars()
{
    const SmallLayout l;
    const CalibrationSheet sheet =
        CalibrationSheet::build(QStringLiteral("DL号信封"), l.page, l.items);
    const QPointF c = sheet.marks[0].at;
    // Ticks every 0.5 mm over ±6 mm on both arms, none at the centre.
    QList<double> along, up;
    for (const auto& line : sheet.lines) {
        if (line.widthMm != 0.06)
            continue;
        if (line.from.y() == c.y() && std::abs(line.from.x() - c.x()) <= 6 + 1e-9)
            along << line.from.x() - c.x();
        if (line.from.x() == c.x() && std::abs(line.from.y() - c.y()) <= 6 + 1e-9)
            up << line.from.y() - c.y();
    }
    QCOMPARE(along.size(), 24);
    QCOMPARE(up.size(), 24);
    for (int k = 1; k <= 12; ++k) {
        QVERIFY(along.contains(k * 0.5) && along.contains(-k * 0.5));
        QVERIFY(up.contains(k * 0.5) && up.contains(-k * 0.5));
    }
    // The settings window's words on the four sides of the cross.
    const auto where = [&](const QString& word) {
        QPointF nearest(1000, 1000);
        for (const auto& t : sheet.texts)
            if (t.text == word && QLineF(t.at, c).length() < QLineF(nearest, QPointF()).length())
                nearest = t.at - c;
        return nearest;
    };
    QVERIFY(where("左移").x() < -6);
    QVERIFY(where("右移").x() > 6);
    QVERIFY(where("上移").y() < -6);
    QVERIFY(where("下移").y() > 6);
    // A 100 mm bar each way.
    bool across = false, down = false;
    for (const auto& line : sheet.lines) {
        if (line.widthMm != 0.2)
            continue;
        across |= line.from.y() == line.to.y() && line.to.x() - line.from.x() == 100;
        down |= line.from.x() == line.to.x() && line.to.y() - line.from.y() == 100;
    }
    QVERIFY(across && down);
}

void TestCalibration::readingsFold_data()
{
    QTest::addColumn<CalibrationReadings::Entered>("entered");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("billLeft");
    QTest::addColumn<double>("billTop");
    QTest::addColumn<QPointF>("name"); // the text item's new position
    QTest::addColumn<QPointF>("code"); // the postal code's new first box
    QTest::addColumn<double>("pitch");

    CalibrationReadings::Entered e;
    QTest::newRow("nothing read") << e << true << 1.5 << -2.0 << QPointF(20, 30) << QPointF(15, 10)
                                  << 9.0;
    e.wholePage = reading("", "2", "1", "");
    QTest::newRow("whole page only: offsets move, items stay")
        << e << true << 3.5 << -3.0 << QPointF(20, 30) << QPointF(15, 10) << 9.0;
    e.marks.insert(0, reading("3", "", "", ""));
    QTest::newRow("one item read apart: moved by the difference")
        << e << true << 3.5 << -3.0 << QPointF(15, 31) << QPointF(15, 10) << 9.0;
    e.marks.insert(2, reading("", "2.5", "", ""));
    QTest::newRow("last box read apart: the spacing takes the spread")
        << e << true << 3.5 << -3.0 << QPointF(15, 31) << QPointF(15, 10) << 9.1;
    e.marks.insert(1, reading("", "2", "", "0.3"));
    QTest::newRow("first and last box both read")
        << e << true << 3.5 << -3.0 << QPointF(15, 31) << QPointF(15, 11.3) << 9.1;

    CalibrationReadings::Entered signs;
    signs.wholePage = reading("", "-3", "0.1", "0.2");
    QTest::newRow("sign kept, plain decimals")
        << signs << true << -1.5 << -1.9 << QPointF(20, 30) << QPointF(15, 10) << 9.0;
    CalibrationReadings::Entered bad;
    bad.marks.insert(1, reading("1.5a", "", "", ""));
    QTest::newRow("not a number") << bad << false << 1.5 << -2.0 << QPointF(20, 30)
                                  << QPointF(15, 10) << 9.0;
}

void TestCalibration::readingsFold()
{
    QFETCH(CalibrationReadings::Entered, entered);
    QFETCH(bool, valid);
    const SmallLayout l;
    const CalibrationSheet sheet = CalibrationSheet::build(QStringLiteral("DL"), l.page, l.items);
    const auto out = CalibrationReadings::apply(l.page, l.items, sheet.marks, entered);
    QCOMPARE(out.valid, valid);
    if (!valid) {
        QCOMPARE(out.badMark, 1);
        QCOMPARE(out.badBox, CalibrationReadings::Left);
        QCOMPARE(CalibrationReadings::badInput(), QString("输入的数据不规范，请重新输入！"));
        return;
    }
    QTEST(out.page.billLeft, "billLeft");
    QTEST(out.page.billTop, "billTop");
    QTEST(QPointF(out.items[0].printX, out.items[0].printY), "name");
    QTEST(QPointF(out.items[1].printX, out.items[1].printY), "code");
    QTEST(out.items[1].printPitch, "pitch");
    QCOMPARE(out.items[2].printX, 20.0); // not printed, not read, not moved
}

void TestCalibration::crosshairsSitOnThePrintedItems_data()
{
    QTest::addColumn<int>("feed");
    QTest::newRow("横向打印") << 1;
    QTest::newRow("纵向打印") << 2;
}

void TestCalibration::crosshairsSitOnThePrintedItems()
{
    QFETCH(int, feed);
    QVERIFY(execSql("UPDATE Qel_ZuziZozoTypeList SET FBillFangXiang = ?, FBillLeft = 1.5, "
                    "FBillTop = -1 WHERE FPostID = 5",
                    {feed}));
    m_env.form->LoadLayout("New");
    const PrintLayout page = m_env.form->layout().page();
    const QList<LayoutItem> items = m_env.form->layout().items();
    const QSizeF size(page.billWidth, page.billHeight);

    const QString envelopePdf = printEnvelope("envelope.pdf");
    openSettings();
    const QString sheetPdf = m_dir->filePath("sheet.pdf");
    m_printer->setOutputFileName(sheetPdf);
    m_settings->findChild<QPushButton*>("CmdCalibrate")->click();
    QCOMPARE(m_env.boxes->last().text, PrintSetTexts::kCalibrationPrinted);

    PrintedEnvelope envelope, sheet;
    QString error;
    QVERIFY2(envelope.read(envelopePdf, size, feed, &error), qPrintable(error));
    QVERIFY2(sheet.read(sheetPdf, size, feed, &error), qPrintable(error));
    QCOMPARE(sheet.sheetMm(), envelope.sheetMm()); // the envelope's size and feed
    QStringList heading;
    for (const auto& w : sheet.words())
        heading << w.text;
    QVERIFY(heading.contains("DL号信封"));
    QVERIFY(heading.contains(feed == 2 ? "纵向打印" : "横向打印"));

    // Every crosshair prints where its item's position is, and the item's
    // first glyph prints on the crosshair.
    const QList<CalibrationSheet::Mark> marks = m_settings->calibrationSheet().marks;
    QVERIFY(marks.size() >= 10);
    int matched = 0;
    for (const CalibrationSheet::Mark& mark : marks) {
        const QPointF cross = crossAt(sheet, mark.at);
        QVERIFY2(QLineF(cross, mark.at).length() <= kPrintToleranceMm,
                 qPrintable(QString("%1: cross at %2, %3 not %4, %5")
                                .arg(mark.name)
                                .arg(cross.x())
                                .arg(cross.y())
                                .arg(mark.at.x())
                                .arg(mark.at.y())));
        for (const auto& w : envelope.words()) {
            int box = -1;
            if (itemOfWord(page, items, w, &box) != mark.itemRow)
                continue;
            const bool sameBox = mark.kind == Kind::LastBox
                                     ? box == CalibrationSheet::boxCount(items[mark.itemRow]) - 1
                                     : box == 0;
            if (!sameBox)
                continue;
            QVERIFY2(std::abs(w.box.left() - cross.x()) <= kPrintToleranceMm,
                     qPrintable(QString("%1: \"%2\" at %3, cross at %4")
                                    .arg(mark.name, w.text)
                                    .arg(w.box.left())
                                    .arg(cross.x())));
            ++matched;
        }
    }
    QVERIFY2(matched >= 8, qPrintable(QString::number(matched)));
}

void TestCalibration::readingsMoveTheNextPrintByExactlyThem()
{
    const PrintLayout page = m_env.form->layout().page();
    const QList<LayoutItem> items = m_env.form->layout().items();
    const QSizeF size(page.billWidth, page.billHeight);
    const QString beforePdf = printEnvelope("before.pdf");

    openSettings();
    const QList<CalibrationSheet::Mark> marks = m_settings->calibrationSheet().marks;
    int selfName = -1, codeLast = -1;
    for (int m = 0; m < marks.size(); ++m) {
        const LayoutItem& item = items[marks[m].itemRow];
        if (item.fieldName == "TxtSelfName")
            selfName = m;
        if (item.fieldName == "ZuziZozoInput1" && marks[m].kind == Kind::LastBox)
            codeLast = m;
    }
    QVERIFY(selfName >= 0 && codeLast >= 0);
    enterReadings([&](QDialog* d) {
        QVERIFY(!d->findChild<QTableWidget*>("GridReadings")
                     ->item(codeLast + 1, 2)
                     ->flags()
                     .testFlag(Qt::ItemIsEditable)); // a last box reads across only
        type(d, 0, CalibrationReadings::Right, "2");
        type(d, 0, CalibrationReadings::Up, "1");
        type(d, selfName + 1, CalibrationReadings::Left, "3");
        type(d, codeLast + 1, CalibrationReadings::Right, "2.5");
        d->findChild<QPushButton*>("CmdOk")->click();
    });
    QCOMPARE(m_env.boxes->last().text, PrintSetTexts::saveDone()); // saved as 保存设置 saves
    QCOMPARE(queryValue("SELECT FBillLeft FROM Qel_ZuziZozoTypeList WHERE FPostID = 5").toDouble(),
             2.0);
    QCOMPARE(queryValue("SELECT FBillTop FROM Qel_ZuziZozoTypeList WHERE FPostID = 5").toDouble(),
             -1.0);
    QCOMPARE(queryValue("SELECT FBillLeft FROM Qel_ZuziZozoTypeList WHERE FPostID = 1").toDouble(),
             0.0); // other types only when asked
    m_settings->findChild<QPushButton*>("CmdClose")->click();
    m_env.form->LoadLayout("New"); // as the form does after the settings window

    const QString afterPdf = printEnvelope("after.pdf");
    PrintedEnvelope before, after;
    QString error;
    QVERIFY2(before.read(beforePdf, size, 1, &error), qPrintable(error));
    QVERIFY2(after.read(afterPdf, size, 1, &error), qPrintable(error));

    // Every item's first glyph moved by the whole-page reading, the sender's
    // organisation by its own, and the recipient's code boxes spread 0.5 mm.
    int checked = 0;
    for (const auto& w : before.words()) {
        int box = -1;
        const int row = itemOfWord(page, items, w, &box);
        if (row < 0)
            continue;
        QPointF move(2, -1);
        if (items[row].fieldName == "TxtSelfName")
            move = QPointF(-3, 0);
        else if (items[row].fieldName == "ZuziZozoInput1")
            move += QPointF(0.1 * box, 0);
        const QPointF expected = w.box.topLeft() + move;
        const PrintedEnvelope::Word* found = nullptr;
        for (const auto& a : after.words())
            if (a.text == w.text && QLineF(a.box.topLeft(), expected).length() < 0.3)
                found = &a;
        QVERIFY2(found, qPrintable(QString("\"%1\" (%2) not moved by %3, %4")
                                       .arg(w.text, items[row].fieldName)
                                       .arg(move.x())
                                       .arg(move.y())));
        QVERIFY2(QLineF(found->box.topLeft(), expected).length() < 0.02,
                 qPrintable(QString("\"%1\" moved %2, %3 not %4, %5")
                                .arg(w.text)
                                .arg(found->box.left() - w.box.left())
                                .arg(found->box.top() - w.box.top())
                                .arg(move.x())
                                .arg(move.y())));
        ++checked;
    }
    QVERIFY2(checked >= 12, qPrintable(QString::number(checked)));
}

void TestCalibration::badReadingKeepsEverything()
{
    openSettings();
    bool stayed = false;
    QString kept;
    enterReadings([&](QDialog* d) {
        type(d, 0, CalibrationReadings::Right, "2");
        type(d, 1, CalibrationReadings::Down, "1.5a");
        d->findChild<QPushButton*>("CmdOk")->click();
        stayed = d->isVisible();
        auto* grid = d->findChild<QTableWidget*>("GridReadings");
        kept = grid->item(0, CalibrationReadings::Right)->text() + "|" +
               grid->item(1, CalibrationReadings::Down)->text();
        QCOMPARE(grid->currentRow(), 1);
        QCOMPARE(grid->currentColumn(), int(CalibrationReadings::Down));
    });
    QVERIFY(stayed);
    QCOMPARE(kept, QString("2|1.5a"));
    QCOMPARE(m_env.boxes->last().text, QString("输入的数据不规范，请重新输入！"));
    QCOMPARE(m_env.boxes->last().caption, QString("提示"));
    QVERIFY(!m_env.form->layout().isPagePending() && !m_env.form->layout().areItemsPending());
    QCOMPARE(queryValue("SELECT FBillLeft FROM Qel_ZuziZozoTypeList WHERE FPostID = 5").toDouble(),
             0.0);
}

void TestCalibration::wholePageOffsetForEveryTypeOfThePrinter()
{
    const QStringList queues = QPrinterInfo::availablePrinterNames();
    QVERIFY2(queues.contains(kOtherQueue) && queues.contains(QPrinterInfo::defaultPrinterName()),
             "run the tests through scripts/test-env.sh, which sets up both queues");
    // DL and B6 on the default printer by choice, C5 by default; C4 on the other.
    const QString printer = QPrinterInfo::defaultPrinterName();
    ProgramPrinter::remember(kDL, printer);
    ProgramPrinter::remember(1, printer);
    ProgramPrinter::remember(2, kOtherQueue);
    QVERIFY(execSql("UPDATE Qel_ZuziZozoTypeList SET FBillLeft = 0.7, FBillTop = 0.2 "
                    "WHERE FPostID IN (1, 2)"));

    openSettings();
    QString offer;
    enterReadings([&](QDialog* d) {
        auto* all = d->findChild<QCheckBox*>("ChkAllTypesOfPrinter");
        QVERIFY(all->isEnabled());
        offer = all->text();
        all->setChecked(true);
        type(d, 0, CalibrationReadings::Right, "1.5");
        type(d, 0, CalibrationReadings::Down, "0.1");
        d->findChild<QPushButton*>("CmdOk")->click();
    });
    QVERIFY2(offer.contains(printer) && offer.contains("B6号信封") && offer.contains("C5号信封") &&
                 !offer.contains("C4号信封") && !offer.contains("DL号信封"),
             qPrintable(offer));
    const auto offset = [](int postId) {
        return QPointF(
            queryValue("SELECT FBillLeft FROM Qel_ZuziZozoTypeList WHERE FPostID = ?", {postId})
                .toDouble(),
            queryValue("SELECT FBillTop FROM Qel_ZuziZozoTypeList WHERE FPostID = ?", {postId})
                .toDouble());
    };
    QCOMPARE(offset(kDL), QPointF(1.5, 0.1));
    QCOMPARE(offset(1), QPointF(2.2, 0.3)); // 0.7 + 1.5, 0.2 + 0.1 as plain decimals
    QCOMPARE(offset(3), QPointF(1.5, 0.1));
    QCOMPARE(offset(4), QPointF(1.5, 0.1));
    QCOMPARE(offset(6), QPointF(1.5, 0.1));
    QCOMPARE(offset(2), QPointF(0.7, 0.2)); // another printer's feed
    QCOMPARE(
        m_env.boxes->last().text,
        PrintSetTexts::offsetSharedWith(printer, {"B6号信封", "C5号信封", "C6号信封", "ZL号信封"}));
}

void TestCalibration::previewOfTheSheetPrintsIt()
{
    openSettings();
    const QString sheetPdf = m_dir->filePath("sheet.pdf");
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    m_printer->setOutputFormat(QPrinter::PdfFormat);
    m_printer->setOutputFileName(sheetPdf);
    PrinterAccess::setPrinterOverride(m_printer.get());
    int pages = 0;
    QString title;
    whenModal(QStringLiteral("FrmPrintPreview"), [&](QDialog* d) {
        title = d->windowTitle();
        pages = d->findChild<QPrintPreviewWidget*>("PreviewView")->pageCount();
        d->findChild<QPushButton*>("CmdPrint")->click();
    });
    m_settings->findChild<QPushButton*>("CmdCalibratePreview")->click();
    QCOMPARE(title, QString("打印预览 – 校准页"));
    QCOMPARE(pages, 1);
    QVERIFY(QFileInfo(sheetPdf).size() > 0); // 打印校准页 in the preview printed the sheet
    QCOMPARE(m_env.boxes->last().text, PrintSetTexts::kCalibrationPrinted);
    QVERIFY(!m_env.boxes->texts().contains("打印机连接错误"));
}

// 打印校准页 with nothing put in the printer's place: the sheet goes to the
// queue the program keeps for the type, and cups-pdf's sheet has the
// crosshairs on the items' positions.
void TestCalibration::sheetThroughTheTypesQueue()
{
    if (qEnvironmentVariable("QEL_CUPS_READY") != QLatin1String("1"))
        QFAIL("No CUPS print queue: run through scripts/test-env.sh (QEL_CUPS_READY is not 1).");
    QVERIFY2(QPrinterInfo::availablePrinterNames().contains(kOtherQueue), "no second queue");
    const QString systemDefault = QPrinterInfo::defaultPrinterName();
    ProgramPrinter::remember(kDL, kOtherQueue);
    // Offsets of this run only: a sheet of another run would not match them.
    const double left = 0.1 * (QCoreApplication::applicationPid() % 50);
    QVERIFY(execSql("UPDATE Qel_ZuziZozoTypeList SET FBillLeft = ?, FBillTop = 0.5 "
                    "WHERE FPostID = 5",
                    {left}));
    m_env.form->LoadLayout("New");
    const PrintLayout page = m_env.form->layout().page();

    openSettings();
    const QDateTime start = QDateTime::currentDateTime().addSecs(-1);
    m_settings->findChild<QPushButton*>("CmdCalibrate")->click();
    QCOMPARE(m_env.boxes->last().text, PrintSetTexts::kCalibrationPrinted);
    // cups-pdf names the file after the job ("校准页 – DL号信封", its bytes
    // escaped). Its text is not read: cups-pdf turns the Chinese glyphs into
    // unnamed ones.
    const QString file =
        waitForCupsPdf(start, QSizeF(page.billWidth, page.billHeight), QStringLiteral("_DL_"));
    QVERIFY2(!file.isEmpty(), "cups-pdf wrote no calibration sheet");
    QCOMPARE(QPrinterInfo::defaultPrinterName(), systemDefault);

    PrintedEnvelope sheet;
    QString error;
    QVERIFY2(sheet.read(file, QSizeF(page.billWidth, page.billHeight), 1, &error),
             qPrintable(error));
    for (const CalibrationSheet::Mark& mark : m_settings->calibrationSheet().marks) {
        const QPointF cross = crossAt(sheet, mark.at);
        QVERIFY2(QLineF(cross, mark.at).length() <= kPrintToleranceMm,
                 qPrintable(QString("%1: cross at %2, %3 not %4, %5")
                                .arg(mark.name)
                                .arg(cross.x())
                                .arg(cross.y())
                                .arg(mark.at.x())
                                .arg(mark.at.y())));
    }
}

// 打印校准页 asks where, as 打印信封 does: here a PDF file, whose text reads
// back as printed (水 and 米 not as their radicals); the readings window then
// names the printer its readings belong to.
void TestCalibration::sheetToAPdfFileReadsBackAsPrinted()
{
    openSettings();
    const QString sheetPdf = m_dir->filePath("sheet.pdf");
    m_printDialog = [&sheetPdf](FrmPrintChoice& dialog) {
        PrintChoice choice = dialog.choice();
        choice.destination = PrintChoice::Destination::PdfFile;
        choice.pdfFile = sheetPdf;
        dialog.setChoice(choice);
    };
    m_settings->findChild<QPushButton*>("CmdCalibrate")->click();
    QCOMPARE(m_printAsked, 1);
    QCOMPARE(m_env.boxes->last().text, PrintSetTexts::kCalibrationPrinted);
    QStringList words;
    for (const PdfPage& page : readPdfWords(sheetPdf))
        for (const PdfWord& w : page.words)
            words << w.text;
    const QString text = words.join(' ');
    for (const char* printed : {"打印校准页", "DL号信封", "整体偏移：水平", "毫米", "左移", "下移"})
        QVERIFY2(text.contains(QString::fromUtf8(printed)),
                 qPrintable(QString::fromUtf8(printed) + " not in " + text));

    QString printerLine;
    enterReadings([&](QDialog* readings) {
        printerLine = readings->findChild<QLabel*>("LblReadingsPrinter")->text();
        readings->reject();
    });
    const QString printer = m_settings->printerName();
    QCOMPARE(printerLine, printer.isEmpty()
                              ? QString("这种信封还没有选择打印机：请先打印校准页，在打印窗口中选择"
                                        "打印机。")
                              : "这些读数用于打印机：" + printer);
}

QTEST_MAIN(TestCalibration)
#include "test_calibration.moc"
