#include "envelope/EnvelopePrintEngine.h"
#include "envelope/PaperForms.h"
#include "envelope/ui/QtPaperSpooler.h"
#include "envelope/ui/QtPrintSurface.h"
#include "platform/FontSubstitutes.h"
#include "support/PdfText.h"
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

// Prints through the Qt surface into a PDF and reads it back. Margins of
// 5 mm left and 4 mm top make the printable area's corner visible.
struct PdfJob
{
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("envelope.pdf"));
    QPrinter printer{QPrinter::HighResolution};
    PdfJob()
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        printer.setPageMargins(QMarginsF(5, 4, 5, 4), QPageLayout::Millimeter);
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
    const double left = 5 - 2, top = 4 + 3; // margin + page offset

    // Wrapped address: 10, 10, 3 characters, each at the item's x, one line apart.
    const QList<Word> l1 = page.find("ABCDEFGHIJ"), l2 = page.find("KLMNOPQRST"),
                      l3 = page.find("UVW");
    QCOMPARE(l1.size(), 1);
    QCOMPARE(l2.size(), 1);
    QCOMPARE(l3.size(), 1);
    for (const Word& w : {l1[0], l2[0], l3[0]})
        QVERIFY2(qAbs(w.x - (left + 20)) < 0.2, qPrintable(QString::number(w.x)));
    const double step = l2[0].y - l1[0].y;
    QVERIFY(step > 3 && step < 8);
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
    QVERIFY(qAbs(w[0].x - 15) < 0.2);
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

QTEST_MAIN(TestPdfOutput)
#include "test_pdf_output.moc"
