#include "1-platform/FontSubstitutes.h"
#include "2-db/StandardEnvelopes.h"
#include "6-envelope/EnvelopePrintEngine.h"
#include "6-envelope/LayoutLoader.h"
#include "6-envelope/LayoutWorkingCopy.h"
#include "6-envelope/PaperForms.h"
#include "6-envelope/ui/EnvelopePrintJob.h"
#include "6-envelope/ui/QtPaperSpooler.h"
#include "6-envelope/ui/QtPrintSurface.h"
#include "support/PdfText.h"
#include "support/PrintedEnvelope.h"
#include "support/TestAppFolder.h"
#include "support/TestServices.h"

#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

namespace {
using Word = PdfWord;

QList<PdfPage> readPdf(const QString& pdf)
{
    return readPdfWords(pdf);
}

LayoutItem item(const QString& name, double x, double y, double wrap = 40,
                const QString& font = QStringLiteral("宋体"))
{
    LayoutItem i;
    i.fieldName = name;
    i.notPrint = QStringLiteral("打印");
    i.fontName = font;
    i.fontSize = 12;
    i.printX = x;
    i.printY = y;
    i.printWrap = wrap;
    return i;
}

PrintLayout envelope(double left, double top, int orientation = 1)
{
    PrintLayout page;
    page.billWidth = 220;
    page.billHeight = 110;
    page.billLeft = left;
    page.billTop = top;
    page.fangXiang = orientation;
    return page;
}

// Prints through the Qt surface into a PDF and reads it back. The printer
// keeps Qt's default margins: positions must still count from the sheet's
// corner.
struct PdfJob
{
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("envelope.pdf"));
    QPrinter printer{QPrinter::HighResolution};
    PdfJob()
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
    }
    bool print(const PrintLayout& page, const QList<LayoutItem>& items,
               const EnvelopeContents& contents)
    {
        QtPrintSurface surface(&printer);
        QtPaperSpooler spooler(&printer);
        EnvelopePrintEngine engine(surface, &spooler, PaperForms::GetOsFamily());
        return engine.PrintEnvelope(page, items, contents);
    }
};

const QString kAddress = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVW"); // 23 characters
} // namespace

class TestPdfOutput : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void itemsLandAtTheirPositions();
    void verticalMoveFollowsTheLayout();
    void pageHasTheEnvelopeSizeAndOrientation_data();
    void pageHasTheEnvelopeSizeAndOrientation();
    void missingFontFallsBack();
    void veryLongAddressStaysOnOneSheet();
    void printerSettingsComeBack();
    void seededEnvelopesPrintOnTheirBoxes_data();
    void seededEnvelopesPrintOnTheirBoxes();
    void turnedEnvelopeKeepsEveryItemOnTheSheet();
    void refusedItemSendsNothing();
};

void TestPdfOutput::initTestCase()
{
    FontSubstitutes::install();
}

void TestPdfOutput::itemsLandAtTheirPositions()
{
    PdfJob job;
    const EnvelopeContents contents{
        {"CmbClientAdd", ControlContent::dropDown(kAddress)},
        {"TxtClientName", ControlContent::textBox(QStringLiteral("Zhang"))},
        {"ZuziZozoInput1", ControlContent::postalCode(PostalCodeContent::fromCode("100871", 6))}};
    LayoutItem code = item("ZuziZozoInput1", 20, 12);
    code.printPitch = 7;
    QVERIFY(job.print(envelope(-2, 3),
                      {code, item("CmbClientAdd", 20, 32, 10), item("TxtClientName", 70, 55)},
                      contents));
    const QList<PdfPage> pages = readPdf(job.file);
    QCOMPARE(pages.size(), 1);
    const PdfPage& page = pages.first();
    const double left = -2, top = 3; // the whole-page offset, from the sheet's corner

    // Wrapped address: 10, 10, 3 characters, each at the item's x, one line apart.
    const QList<Word> l1 = page.find("ABCDEFGHIJ"), l2 = page.find("KLMNOPQRST"),
                      l3 = page.find("UVW");
    QCOMPARE(l1.size(), 1);
    QCOMPARE(l2.size(), 1);
    QCOMPARE(l3.size(), 1);
    for (const Word& w : {l1[0], l2[0], l3[0]})
        QVERIFY2(qAbs(w.x - (left + 20)) < 0.2, qPrintable(QString::number(w.x)));
    // One em of 12 pt apart, as with 宋体, whatever face stands in for it.
    const double step = l2[0].y - l1[0].y;
    QVERIFY2(qAbs(step - 12 * kMmPerPoint) < 0.05, qPrintable(QString::number(step)));
    QVERIFY(qAbs((l3[0].y - l2[0].y) - step) < 0.2);

    const QList<Word> name = page.find("Zhang");
    QCOMPARE(name.size(), 1);
    QVERIFY(qAbs(name[0].x - (left + 70)) < 0.2);
    // The tops of the two items stand as far apart as their FPrintOfY.
    QVERIFY(qAbs((name[0].y - l1[0].y) - (55 - 32)) < 0.2);

    // Postal-code digits at 20, 27, ... 55 mm, all on one line.
    const QString digits = QStringLiteral("100871");
    QList<Word> boxes;
    for (const Word& w : page.words)
        if (w.text.size() == 1 && w.text[0].isDigit() && w.y < name[0].y && w.y < l1[0].y)
            boxes << w;
    std::sort(boxes.begin(), boxes.end(), [](const Word& a, const Word& b) { return a.x < b.x; });
    QCOMPARE(boxes.size(), 6);
    for (int k = 0; k < 6; ++k) {
        QCOMPARE(boxes[k].text, QString(digits[k]));
        QVERIFY2(qAbs(boxes[k].x - (left + 20 + 7 * k)) < 0.2,
                 qPrintable(QString::number(boxes[k].x)));
        QVERIFY(qAbs(boxes[k].y - boxes[0].y) < 0.05);
    }
    // The code's top is 20 mm above the address's top.
    QVERIFY(qAbs((l1[0].y - boxes[0].y) - 20) < 0.2);
}

void TestPdfOutput::verticalMoveFollowsTheLayout()
{
    double tops[2];
    for (int run = 0; run < 2; ++run) {
        PdfJob job;
        QVERIFY(job.print(envelope(0, run * 7.5), {item("TxtClientName", 30, 40 + run * 2.5)},
                          {{"TxtClientName", ControlContent::textBox("Li")}}));
        const QList<Word> w = readPdf(job.file).value(0).find("Li");
        QCOMPARE(w.size(), 1);
        tops[run] = w[0].y;
    }
    QVERIFY2(qAbs(tops[1] - tops[0] - 10) < 0.2, qPrintable(QString::number(tops[1] - tops[0])));
}

void TestPdfOutput::pageHasTheEnvelopeSizeAndOrientation_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::newRow("1 portrait") << 1 << 220.0 << 110.0;
    QTest::newRow("2 landscape") << 2 << 110.0 << 220.0;
}

void TestPdfOutput::pageHasTheEnvelopeSizeAndOrientation()
{
    QFETCH(int, orientation);
    QFETCH(double, width);
    QFETCH(double, height);
    PdfJob job;
    QVERIFY(job.print(envelope(0, 0, orientation), {item("TxtShou", 10, 10)},
                      {{"TxtShou", ControlContent::textBox("X")}}));
    const QList<PdfPage> pages = readPdf(job.file);
    QCOMPARE(pages.size(), 1);
    QVERIFY(qAbs(pages[0].width - width) < 0.2);
    QVERIFY(qAbs(pages[0].height - height) < 0.2);
}

void TestPdfOutput::missingFontFallsBack()
{
    PdfJob job;
    QVERIFY(job.print(envelope(0, 0),
                      {item("TxtShou", 10, 10, 40, QStringLiteral("No Such Face 42"))},
                      {{"TxtShou", ControlContent::textBox("Fallback")}}));
    const QList<Word> w = readPdf(job.file).value(0).find("Fallback");
    QCOMPARE(w.size(), 1);
    QVERIFY(qAbs(w[0].x - 10) < 0.2);
}

void TestPdfOutput::veryLongAddressStaysOnOneSheet()
{
    PdfJob job;
    const QString address(10000, QChar(u'Q'));
    QElapsedTimer timer;
    timer.start();
    QVERIFY(job.print(envelope(0, 0), {item("CmbClientAdd", 20, 32, 1)},
                      {{"CmbClientAdd", ControlContent::dropDown(address)}}));
    qInfo() << "10,000 lines of wrap length 1 printed in" << timer.elapsed() << "ms";
    const QList<PdfPage> pages = readPdf(job.file);
    QCOMPARE(pages.size(), 1);
    // Only the lines that start on the sheet are drawn.
    QVERIFY(pages[0].words.size() > 5);
    QVERIFY(pages[0].words.size() < 40);
}

void TestPdfOutput::printerSettingsComeBack()
{
    PdfJob job;
    job.printer.setPageSize(QPageSize(QPageSize::A4));
    job.printer.setPageOrientation(QPageLayout::Portrait);
    QVERIFY(job.print(envelope(0, 0, 2), {item("TxtShou", 10, 10)},
                      {{"TxtShou", ControlContent::textBox("X")}}));
    QCOMPARE(job.printer.pageLayout().pageSize().id(), QPageSize::A4);
    QCOMPARE(job.printer.pageLayout().orientation(), QPageLayout::Portrait);
}

namespace {
// Two lines for every wrapping text, codes with the widest and narrowest digits.
EnvelopeContents sampleContents(const QList<LayoutItem>& items)
{
    EnvelopeContents contents;
    for (const LayoutItem& item : items) {
        if (item.isPostalCode()) {
            const char* code =
                item.fieldName == QLatin1String("ZuziZozoInput1") ? "104871" : "361005";
            contents.insert(item.fieldName, ControlContent::postalCode(PostalCodeContent::fromCode(
                                                QString::fromLatin1(code), item.lenSize)));
            continue;
        }
        const int wrap = int(item.printWrap);
        QString text = QStringLiteral("W") + QString(wrap - 1, QLatin1Char('x'));
        if (item.fieldName != QLatin1String("TxtShou") && item.fieldName != "TxtClientPhone" &&
            item.fieldName != "TxtQinJi")
            text += QStringLiteral("Nyy"); // a second line
        contents.insert(item.fieldName, ControlContent::textBox(text.left(wrap + 3)));
    }
    return contents;
}
} // namespace

void TestPdfOutput::seededEnvelopesPrintOnTheirBoxes_data()
{
    QTest::addColumn<int>("postId");
    QTest::addColumn<int>("feed");
    for (const StandardEnvelopes::Type& type : StandardEnvelopes::all())
        for (int feed : {1, 2})
            QTest::addRow("%s %s", qPrintable(type.code), feed == 1 ? "横向" : "纵向")
                << type.postId << feed;
}

// A fresh database's layouts printed the way 打印信封 prints them: every line
// where its setting says, from the envelope's corner, digits in the red boxes.
void TestPdfOutput::seededEnvelopesPrintOnTheirBoxes()
{
    QFETCH(int, postId);
    QFETCH(int, feed);
    TestAppFolder app;
    QVERIFY(app.openDatabase());
    QVERIFY(execSql("UPDATE Qel_ZuziZozoTypeList SET FBillFangXiang = ? WHERE FPostID = ?",
                    {feed, postId}));
    LayoutWorkingCopy layout;
    QImage picture;
    QVERIFY(LayoutLoader::load(postId, layout, &picture).ok());
    const EnvelopeContents contents = sampleContents(layout.items());

    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("envelope.pdf")));
    QVERIFY(EnvelopePrintJob::print(&printer, layout, contents));

    const PrintLayout page = layout.page();
    PrintedEnvelope printed;
    QString error;
    QVERIFY2(
        printed.read(printer.outputFileName(), {page.billWidth, page.billHeight}, feed, &error),
        qPrintable(error));
    const QStringList faults =
        printed.check(page, layout.items(), contents, standardCodeBoxes(postId));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// 纵向 used to lose whatever lay beyond the sheet's short side.
void TestPdfOutput::turnedEnvelopeKeepsEveryItemOnTheSheet()
{
    PdfJob job;
    QVERIFY(job.print(envelope(0, 0, 2), {item("TxtShou", 200, 100, 40)},
                      {{"TxtShou", ControlContent::textBox("Far")}}));
    PrintedEnvelope printed;
    QString error;
    QVERIFY2(printed.read(job.file, {220, 110}, 2, &error), qPrintable(error));
    QVERIFY(qAbs(printed.sheetMm().width() - 110) < 0.2); // whole points
    QCOMPARE(printed.words().size(), 1);
    QCOMPARE(printed.words()[0].text, QString("Far"));
    QVERIFY(qAbs(printed.words()[0].box.left() - 200) < kPrintToleranceMm);
    const QRectF ink = printed.inkIn({195, 95, 25, 15});
    QVERIFY(!ink.isNull());
    QVERIFY2(ink.top() > 100 && ink.bottom() < 100 + 12 * kMmPerPoint,
             qPrintable(QStringLiteral("%1..%2").arg(ink.top()).arg(ink.bottom())));
}

// An item that fails (a font size of 0) stops the envelope before the job
// starts: no file at all, not half an envelope.
void TestPdfOutput::refusedItemSendsNothing()
{
    RecordingMessageBoxes boxes;
    PdfJob job;
    LayoutItem bad = item("TxtShou", 30, 30);
    bad.fontSize = 0;
    QString error;
    QtPrintSurface surface(&job.printer);
    QtPaperSpooler spooler(&job.printer);
    EnvelopePrintEngine engine(surface, &spooler, PaperForms::GetOsFamily());
    QVERIFY(!engine.PrintEnvelope(envelope(0, 0), {item("TxtClientName", 10, 10), bad},
                                  {{"TxtClientName", ControlContent::textBox("Zhang")},
                                   {"TxtShou", ControlContent::textBox("X")}},
                                  &error));
    // The words go back to the print command, which shows them.
    QCOMPARE(error, QStringLiteral("打印机连接错误"));
    QVERIFY(boxes.shown.isEmpty());
    QVERIFY(!QFile::exists(job.file));
}

QTEST_MAIN(TestPdfOutput)
#include "test_pdf_output.moc"
