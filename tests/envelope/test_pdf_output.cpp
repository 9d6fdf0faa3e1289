/*
 * Prints envelopes into PDF files and reads the words, positions and page sizes back to check them
 * against the layout in millimetres. Small tests build a layout by hand and run the print engine
 * over a QPrinter; larger ones open a database in a temporary application folder and go through
 * the forms, preview, reprint and batch. Text fitting is checked on a recording surface instead,
 * where each line's place and font size can be examined directly. Message boxes and print choices
 * are scripted, so their answers must be set before the call that asks for them.
 */
#include "1-platform/FontSubstitutes.h"
#include "2-db/StandardEnvelopes.h"
#include "3-components/EquivalentIdeographs.h"
#include "3-components/PdfTextLayer.h"
#include "6-addressbook/BatchQueue.h"
#include "6-envelope/EnvelopeControls.h"
#include "6-envelope/EnvelopePrintEngine.h"
#include "6-envelope/EnvelopePrintout.h"
#include "6-envelope/HistoryReprint.h"
#include "6-envelope/ItemFit.h"
#include "6-envelope/LayoutLoader.h"
#include "6-envelope/LayoutWorkingCopy.h"
#include "6-envelope/PaperForms.h"
#include "6-envelope/RecordingPrintSurface.h"
#include "6-envelope/ui/EnvelopePrintJob.h"
#include "6-envelope/ui/FrmBatchPrint.h"
#include "6-envelope/ui/FrmPost.h"
#include "6-envelope/ui/FrmPrintPreview.h"
#include "6-envelope/ui/PdfSavedNotice.h"
#include "6-envelope/ui/QtPaperSpooler.h"
#include "6-envelope/ui/QtPrintSurface.h"
#include "6-envelope/ui/ReprintCommand.h"
#include "support/EnvelopeData.h"
#include "support/PdfText.h"
#include "support/PrintedEnvelope.h"
#include "support/ScriptedPrintChoices.h"
#include "support/TestAppFolder.h"
#include "support/TestServices.h"
#include "support/TypesInBothFeeds.h"

#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

namespace {
using Word = PdfWord;

QList<PdfPage> readPdf(const QString& pdf)
{
    return readPdfWords(pdf);
}

// Positions are in millimetres, the font size in points and the wrap in characters per line. The
// default wrap of 40 keeps the short sample texts on one line.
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

// A 220 x 110 mm envelope. Left and top shift the whole page and add to each item's own position,
// so an item at x = 20 on a page with left = -2 lands at 18 mm.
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
    // Members are initialised in the order they are declared: the file path needs the folder, and
    // the constructor needs both the path and the printer. The folder is deleted with the job, so
    // the PDF must be read while the job is alive.
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("envelope.pdf"));
    QPrinter printer{QPrinter::HighResolution};
    PdfJob()
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
    }
    // The surface and the spooler share one printer, so the page size chosen through the spooler
    // applies to what the surface draws. Both are gone when this returns, and the tests read the
    // file only after that.
    bool print(const PrintLayout& page, const QList<LayoutItem>& items,
               const EnvelopeContents& contents)
    {
        QtPrintSurface surface(&printer);
        QtPaperSpooler spooler(&printer);
        EnvelopePrintEngine engine(surface, &spooler, PaperForms::GetOsFamily());
        return engine.PrintEnvelope(page, items, contents);
    }
};

const QString kLongAddress = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVW"); // 23 characters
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
    void longTextsNeverPrintOverTheNextItem_data();
    void longTextsNeverPrintOverTheNextItem();
    void whatCannotFitIsNamed();
    void toUnicodeMapsReadIdeographs_data();
    void toUnicodeMapsReadIdeographs();
    void sameEnvelopeOnEveryPath_data();
    void sameEnvelopeOnEveryPath();
};

void TestPdfOutput::initTestCase()
{
    // Qt Test runs this once before the first test, so the substitutes are in place before any
    // text in 宋体 is laid out.
    FontSubstitutes::install();
}

void TestPdfOutput::itemsLandAtTheirPositions()
{
    PdfJob job;
    const EnvelopeContents contents{
        {"CmbClientAdd", ControlContent::dropDown(kLongAddress)},
        {"TxtClientName", ControlContent::textBox(QStringLiteral("Zhang"))},
        {"ZuziZozoInput1", ControlContent::postalCode(PostalCodeContent::fromCode("100871", 6))}};
    LayoutItem code = item("ZuziZozoInput1", 20, 12);
    // The digits stand 7 mm apart, so the last of the six starts at 20 + 5 * 7 = 55 mm before the
    // page offset.
    code.printPitch = 7;
    // The offsets differ in sign and size, so swapping them or ignoring one would move the words
    // well beyond the 0.2 mm tolerance.
    QVERIFY(job.print(envelope(-2, 3),
                      {code, item("CmbClientAdd", 20, 32, 10), item("TxtClientName", 70, 55)},
                      contents));
    const QList<PdfPage> pages = readPdf(job.file);
    QCOMPARE(pages.size(), 1);
    const PdfPage& page = pages.first();
    const double left = -2; // the whole-page offset across, from the sheet's corner

    // Wrapped address: 10, 10, 3 characters, each at the item's x, one line apart.
    const QList<Word> l1 = page.find("ABCDEFGHIJ"), l2 = page.find("KLMNOPQRST"),
                      l3 = page.find("UVW");
    // The counts are checked first because the lines below index the lists, and an empty list
    // would stop the run instead of failing the test.
    QCOMPARE(l1.size(), 1);
    QCOMPARE(l2.size(), 1);
    QCOMPARE(l3.size(), 1);
    for (const Word& w : {l1[0], l2[0], l3[0]})
        QVERIFY2(qAbs(w.x - (left + 20)) < 0.2, qPrintable(QString::number(w.x)));
    // One em of 12 pt apart, as with 宋体, whatever face stands in for it.
    const double step = l2[0].y - l1[0].y;
    // 12 points are about 4.23 mm. The line step must come from the font size and not from the
    // face's own line spacing, which varies between substitutes.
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
    // Keeps single digits that stand above both the name and the address, which leaves the postal
    // code as the only match.
    for (const Word& w : page.words)
        if (w.text.size() == 1 && w.text[0].isDigit() && w.y < name[0].y && w.y < l1[0].y)
            boxes << w;
    // The order of words in a PDF need not be their order on the page, so the digits are sorted
    // from left to right before each is matched with its place.
    std::sort(boxes.begin(), boxes.end(), [](const Word& a, const Word& b) { return a.x < b.x; });
    QCOMPARE(boxes.size(), 6);
    for (int k = 0; k < 6; ++k) {
        QCOMPARE(boxes[k].text, QString(digits[k]));
        QVERIFY2(qAbs(boxes[k].x - (left + 20 + 7 * k)) < 0.2,
                 qPrintable(QString::number(boxes[k].x)));
        // The digits share a baseline, so this tolerance is tighter than the one for positions
        // across.
        QVERIFY(qAbs(boxes[k].y - boxes[0].y) < 0.05);
    }
    // The code's top is 20 mm above the address's top.
    QVERIFY(qAbs((l1[0].y - boxes[0].y) - 20) < 0.2);
}

void TestPdfOutput::verticalMoveFollowsTheLayout()
{
    // Only the difference of the two tops is used, so the distance from an item's top to where its
    // word is reported cancels out.
    double tops[2];
    for (int run = 0; run < 2; ++run) {
        PdfJob job;
        // The second run moves the page by 7.5 mm and the item by 2.5 mm, so the word must drop by
        // 10 mm in all. Both kinds of offset are covered at once.
        QVERIFY(job.print(envelope(0, run * 7.5), {item("TxtClientName", 30, 40 + run * 2.5)},
                          {{"TxtClientName", ControlContent::textBox("Li")}}));
        // value(0) yields an empty page when the file has none, so the count check fails cleanly
        // instead of reading past the list.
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
    // The layout keeps its width of 220 and height of 110; only the sheet is turned, so the PDF
    // page measures 110 x 220 mm.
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
    // The face does not exist, yet the word must still be printed, readable and at its own x.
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
    // A wrap of 1 makes 10,000 lines. At about 4.23 mm each from y = 32, roughly 19 of them start
    // above the bottom edge at 110 mm, which is why the bounds below are 5 and 40.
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
    // A4 portrait differs from the job in both size and orientation, so either setting left behind
    // would be noticed.
    job.printer.setPageSize(QPageSize(QPageSize::A4));
    job.printer.setPageOrientation(QPageLayout::Portrait);
    QVERIFY(job.print(envelope(0, 0, 2), {item("TxtShou", 10, 10)},
                      {{"TxtShou", ControlContent::textBox("X")}}));
    QCOMPARE(job.printer.pageLayout().pageSize().id(), QPageSize::A4);
    QCOMPARE(job.printer.pageLayout().orientation(), QPageLayout::Portrait);
}

namespace {
// Two lines for every wrapping text, codes with the widest and narrowest digits.
Envelope sampleEnvelope(const QList<LayoutItem>& items)
{
    // Builds a text from the item's own wrap length. With a wrap of 10 it is "W" and nine "x",
    // which fill the first line, then "Nyy" on the second: 13 characters in all. A name that the
    // layout lacks gives an empty text.
    const auto text = [&items](const QString& name, bool secondLine = true) {
        for (const LayoutItem& item : items) {
            if (item.fieldName != name)
                continue;
            const int wrap = int(item.printWrap);
            QString t = QStringLiteral("W") + QString(wrap - 1, QLatin1Char('x'));
            if (secondLine)
                t += QStringLiteral("Nyy");
            return t.left(wrap + 3);
        }
        return QString();
    };
    using namespace EnvelopeControls;
    Envelope e;
    e.typeName = text(kType);
    // Phone, 亲启 and 收 style items pass false and stay on one line; the postal codes are fixed
    // because they go into boxes and do not wrap.
    e.recipient = {text(kRecipientName), text(kRecipientOrganisation), text(kRecipientAddress),
                   QStringLiteral("104871"), text(kRecipientPhone, false)};
    e.sender = {text(kSenderOrganisation), text(kSenderAddress), QStringLiteral("361005")};
    e.qinJi = text(kQinJi, false);
    e.shou = text(kShou, false);
    return e;
}
} // namespace

void TestPdfOutput::seededEnvelopesPrintOnTheirBoxes_data()
{
    addStandardTypesInBothFeeds();
}

// A fresh database's layouts printed the way 打印信封 prints them: every line
// where its setting says, from the envelope's corner, digits in the red boxes.
void TestPdfOutput::seededEnvelopesPrintOnTheirBoxes()
{
    QFETCH(int, postId);
    QFETCH(int, feed);
    TestAppFolder app;
    QVERIFY(app.openDatabase());
    // The feed is written to the database before the layout is loaded, so the test also covers
    // reading it from there.
    QVERIFY(execSql("UPDATE Qel_ZuziZozoTypeList SET FBillFangXiang = ? WHERE FPostID = ?",
                    {feed, postId}));
    LayoutWorkingCopy layout;
    QImage picture;
    QVERIFY(LayoutLoader::load(postId, layout, &picture).ok());
    const Envelope envelope = sampleEnvelope(layout.items());
    // The expected contents come from the same envelope that the job prints, and the check below
    // compares them with the words found.
    const EnvelopeContents contents = EnvelopePrintout::contentsOf(envelope, layout.items());

    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("envelope.pdf")));
    // Goes through the application's print job and not through PdfJob, so the job's own set-up of
    // the printer is covered too.
    QVERIFY(EnvelopePrintJob::print(&printer, layout, envelope));

    const PrintLayout page = layout.page();
    PrintedEnvelope printed;
    QString error;
    // The envelope's unturned size and the feed are both passed in, so that the reader can relate
    // the sheet to the envelope.
    QVERIFY2(
        printed.read(printer.outputFileName(), {page.billWidth, page.billHeight}, feed, &error),
        qPrintable(error));
    // Faults are collected and reported together, so one failing run shows every misplaced item of
    // this envelope type.
    const QStringList faults =
        printed.check(page, layout.items(), contents, standardCodeBoxes(postId));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// 纵向 used to lose whatever lay beyond the sheet's short side.
void TestPdfOutput::turnedEnvelopeKeepsEveryItemOnTheSheet()
{
    PdfJob job;
    // The sheet is only 110 mm wide when turned, so an item at x = 200 is on it only if the
    // drawing is turned along with the paper.
    QVERIFY(job.print(envelope(0, 0, 2), {item("TxtShou", 200, 100, 40)},
                      {{"TxtShou", ControlContent::textBox("Far")}}));
    PrintedEnvelope printed;
    QString error;
    QVERIFY2(printed.read(job.file, {220, 110}, 2, &error), qPrintable(error));
    QVERIFY(qAbs(printed.sheetMm().width() - 110) < 0.2); // whole points
    QCOMPARE(printed.words().size(), 1);
    QCOMPARE(printed.words()[0].text, QString("Far"));
    // Positions are measured along the envelope and not the turned sheet, so the word is still
    // expected at 200 mm.
    QVERIFY(qAbs(printed.words()[0].box.left() - 200) < kPrintToleranceMm);
    // Looks for actual ink around the word, from 195 to 220 mm across and 95 to 110 mm down. It
    // must lie between 100 and about 104.23 mm, the height of one 12-point line.
    const QRectF ink = printed.inkIn({195, 95, 25, 15});
    QVERIFY(!ink.isNull());
    QVERIFY2(ink.top() > 100 && ink.bottom() < 100 + 12 * kMmPerPoint,
             qPrintable(QStringLiteral("%1..%2").arg(ink.top()).arg(ink.bottom())));
}

// An item that fails (a font size of 0) stops the envelope before the job
// starts: no file at all, not half an envelope.
void TestPdfOutput::refusedItemSendsNothing()
{
    // Catches message boxes for the length of the test, so the check below can show that the
    // engine itself opened none.
    RecordingMessageBoxes boxes;
    PdfJob job;
    LayoutItem bad = item("TxtShou", 30, 30);
    bad.fontSize = 0;
    QString error;
    QtPrintSurface surface(&job.printer);
    QtPaperSpooler spooler(&job.printer);
    EnvelopePrintEngine engine(surface, &spooler, PaperForms::GetOsFamily());
    // The good item comes first and the bad one second. Printing item by item would already have
    // started the job before reaching the failure.
    QVERIFY(!engine.PrintEnvelope(envelope(0, 0), {item("TxtClientName", 10, 10), bad},
                                  {{"TxtClientName", ControlContent::textBox("Zhang")},
                                   {"TxtShou", ControlContent::textBox("X")}},
                                  &error));
    // The words go back to the print command, which shows them.
    QCOMPARE(error, QStringLiteral("打印机连接错误"));
    QVERIFY(boxes.shown.isEmpty());
    QVERIFY(!QFile::exists(job.file));
}

namespace {
// The words of a one-page PDF in a stable order, with where they stand.
QList<PdfWord> sortedWords(const QString& pdf)
{
    const QList<PdfPage> pages = readPdfWords(pdf);
    // Anything other than one page gives an empty list, which shows up as a wrong word count when
    // compared with a list that has words.
    if (pages.size() != 1)
        return {};
    QList<PdfWord> words = pages[0].words;
    // The preview's own replay onto a file keeps Qt's text layer (radicals).
    for (PdfWord& w : words) {
        QString text;
        // Walks whole code points because an ideograph may need two UTF-16 units. A result of 0
        // means that the character has no equivalent and is kept.
        for (const char32_t c : w.text.toUcs4()) {
            const char32_t ideograph = EquivalentIdeographs::of(c);
            text += QString::fromUcs4(ideograph ? &ideograph : &c, 1);
        }
        w.text = text;
    }
    // Sorting comes after the replacement, since the text is the first key: a radical left in one
    // list would otherwise sort elsewhere and pair the wrong words. Equal texts are ordered by
    // position.
    std::sort(words.begin(), words.end(), [](const PdfWord& a, const PdfWord& b) {
        return std::tie(a.text, a.y, a.x) < std::tie(b.text, b.y, b.x);
    });
    return words;
}

// Empty when both PDFs carry the same words at the same places.
QString differences(const QList<PdfWord>& expected, const QList<PdfWord>& found)
{
    // The sizes must match before the loop, which uses one index for both lists.
    if (expected.size() != found.size())
        return QStringLiteral("%1 words, expected %2").arg(found.size()).arg(expected.size());
    // Both lists must be sorted the same way. Words may differ by up to 0.3 mm in each direction,
    // and only the first mismatch is reported.
    for (qsizetype i = 0; i < expected.size(); ++i)
        if (expected[i].text != found[i].text || qAbs(expected[i].x - found[i].x) > 0.3 ||
            qAbs(expected[i].y - found[i].y) > 0.3)
            return QStringLiteral("%1 at %2,%3; expected %4 at %5,%6")
                .arg(found[i].text)
                .arg(found[i].x)
                .arg(found[i].y)
                .arg(expected[i].text)
                .arg(expected[i].x)
                .arg(expected[i].y);
    return QString();
}
} // namespace

namespace {
// Where each printed line's ink lies, by item: full-width characters one em,
// Latin half an em, one em tall (mm from the sheet's corner). The engine
// starts every item by setting its font, in the layout's order.
QHash<QString, QList<QRectF>> inkByItem(const RecordingPrintSurface& surface,
                                        const QList<LayoutItem>& items,
                                        const EnvelopeContents& contents)
{
    // Lists the items that really print, in layout order. Hidden or unprinted ones set no font, so
    // counting them would credit lines to the wrong item.
    QStringList printed;
    for (const LayoutItem& item : items)
        if (item.isPrinted() && contents.value(item.fieldName).visible)
            printed << item.fieldName;
    QHash<QString, QList<QRectF>> ink;
    // The item starts at -1 so that the first font call moves it to 0. The line index advances
    // with each printLine call, which keeps the two recorded lists in step.
    qsizetype item = -1, line = 0;
    for (const QString& call : surface.calls) {
        if (call.startsWith(QStringLiteral("setFontName ")))
            ++item;
        if (!call.startsWith(QStringLiteral("printLine")))
            continue;
        // The index moves on before blank lines are skipped; otherwise every later line would be
        // read from the wrong entry.
        const auto& l = surface.lines.at(line++);
        if (l.text.trimmed().isEmpty())
            continue;
        double em = 0;
        for (const QChar c : l.text)
            em += c.unicode() < 0x2E80 ? 0.5 : 1.0;
        // Points to millimetres: 12 * 25.4 / 72 is about 4.23. A text such as "01海" counts as 0.5
        // + 0.5 + 1 = 2 em, so it is about 8.47 mm wide.
        const double size = l.fontSize * 25.4 / 72;
        const QRectF r(l.x / Distance::kTwipsPerMm, l.y / Distance::kTwipsPerMm, em * size, size);
        // Each side is drawn in by 0.05 mm, so lines that merely touch do not count as
        // overlapping.
        ink[printed.value(item)] << r.adjusted(0.05, 0.05, -0.05, -0.05);
    }
    return ink;
}
} // namespace

void TestPdfOutput::longTextsNeverPrintOverTheNextItem_data()
{
    QTest::addColumn<int>("postId");
    QTest::addColumn<int>("addressLines");
    for (const StandardEnvelopes::Type& type : StandardEnvelopes::all())
        for (int lines : {3, 5})
            QTest::addRow("%s %d lines", qPrintable(type.code), lines) << type.postId << lines;
}

// An address of three or five lines at its own size is set smaller, so that
// no line of any item runs into another's.
void TestPdfOutput::longTextsNeverPrintOverTheNextItem()
{
    QFETCH(int, postId);
    QFETCH(int, addressLines);
    TestAppFolder app;
    QVERIFY(app.openDatabase());
    LayoutWorkingCopy layout;
    QImage picture;
    QVERIFY(LayoutLoader::load(postId, layout, &picture).ok());
    // The wrap comes from the layout because it decides how many characters make the wanted number
    // of lines; 0 means that the address item was not found.
    int wrap = 0;
    for (const LayoutItem& item : layout.items())
        if (item.fieldName == EnvelopeControls::kRecipientAddress)
            wrap = int(item.printWrap);
    QVERIFY(wrap > 0);
    Envelope e;
    e.typeName = QStringLiteral("信封");
    // The address fills all lines but the last and puts two characters there. With a wrap of 20
    // and three lines that is 20 * 2 + 2 = 42 characters.
    e.recipient = {QStringLiteral("王老师"), QStringLiteral("北京大学图书馆古籍部"),
                   QString(wrap * (addressLines - 1) + 2, QChar(0x6D77)), // 海
                   QStringLiteral("100871"), QStringLiteral("010-62751234")};
    e.sender = {QStringLiteral("上海复旦大学出版社"), QStringLiteral("上海市杨浦区国权路579号"),
                QStringLiteral("200433")};
    const EnvelopeContents contents = EnvelopePrintout::contentsOf(e, layout.items());
    const ItemFit::Plan plan = ItemFit::plan(layout.page(), layout.items(), contents);
    QVERIFY2(plan.allFit(), qPrintable(plan.problems().join('\n')));
    // Makes sure that the text was long enough to be set smaller; without this the overlap check
    // could pass without testing any shrinking.
    QVERIFY(plan.find(EnvelopeControls::kRecipientAddress)->shrunk);

    RecordingPrintSurface surface;
    // No spooler is given, since the lines go to a recording and no paper has to be chosen.
    EnvelopePrintEngine engine(surface, nullptr, PaperForms::GetOsFamily());
    QVERIFY(engine.layOut(layout.page(), layout.items(), contents, &surface));
    const QHash<QString, QList<QRectF>> ink = inkByItem(surface, layout.items(), contents);
    // At least two lines of the address must have been recorded, so the loops below cannot pass on
    // an empty result.
    QVERIFY(ink.value(EnvelopeControls::kRecipientAddress).size() >= 2);
    // Comparing the keys takes each pair of items once and never sets an item against itself.
    for (auto a = ink.cbegin(); a != ink.cend(); ++a)
        for (auto b = ink.cbegin(); b != ink.cend(); ++b)
            if (a.key() < b.key())
                for (const QRectF& ra : a.value())
                    for (const QRectF& rb : b.value())
                        QVERIFY2(!ra.intersects(rb), qPrintable(a.key() + " over " + b.key()));
    // Avoiding the other items is not enough: the address must also end above the envelope's lower
    // edge.
    for (const QRectF& r : ink.value(EnvelopeControls::kRecipientAddress))
        QVERIFY(r.bottom() <= layout.page().billHeight);
}

// Past the smallest size, and off the envelope, the item is named before
// printing: by the form's 打印信封, and under the preview's page.
void TestPdfOutput::whatCannotFitIsNamed()
{
    TestAppFolder app;
    QVERIFY(app.openDatabase());
    RecordingMessageBoxes boxes;
    QVERIFY(addSenderProfile(5, QStringLiteral("寄信单位"), QStringLiteral("寄信地址"),
                             QStringLiteral("100871")));
    FrmPost form;
    form.pickRecipient(QStringLiteral("王老师"), QStringLiteral("北京大学"),
                       QString(400, QChar(0x6D77)), QStringLiteral("100871"));
    // Works out the plan anew on each call, from the form's layout and contents at that moment.
    const auto problems = [&form] {
        return ItemFit::plan(form.layout().page(), form.layout().items(), form.contents())
            .problems();
    };
    QVERIFY2(problems().contains(
                 QStringLiteral("收信人地址：内容太长，缩小到 8 号字仍放不下，会与下面的内容重叠")),
             qPrintable(problems().join('\n')));
    // The whole page moved 80 mm down: the lower items start below the envelope.
    form.layout().setPageValue(LayoutWorkingCopy::FBillTop, 80);
    // Computed after the move, since a plan describes only the layout it was given.
    const ItemFit::Plan plan =
        ItemFit::plan(form.layout().page(), form.layout().items(), form.contents());
    QVERIFY2(plan.problems().contains(QStringLiteral("收信单位：在信封以外，打印不出来")),
             qPrintable(plan.problems().join('\n')));

    // The preview is built from the moved layout, so its list must equal the plan's, in the same
    // order.
    FrmPrintPreview preview(form.layout(), form.envelope(), form.envelopePicture());
    QCOMPARE(preview.misfits(), plan.problems());
    // The preview is never shown in this test, so isVisible() would be false for any child.
    // isHidden() tells whether the label itself was hidden.
    QVERIFY(!preview.findChild<QLabel*>(QStringLiteral("LblMisfits"))->isHidden());

    // A complete print choice is ready, so the printing cannot be said to have stopped for lack of
    // a destination. The path lies in a folder that is not there.
    ScriptedPrintChoices choices([](PrintChoice* choice) {
        choice->destination = PrintChoice::Destination::PdfFile;
        choice->pdfFile = QStringLiteral("/nonexistent/never.pdf");
        return true;
    });
    // Drops the boxes recorded so far, so the comparison below sees only those of this print
    // command.
    boxes.clear();
    boxes.answers << MsgAnswer::No;
    form.printEnvelope();
    // Comparing the whole list shows that the question was asked once and that no other box
    // followed the answer No.
    QCOMPARE(boxes.texts(), QStringList{ItemFit::question(plan.problems())});
    QCOMPARE(boxes.last().icon, MsgIcon::Warning);
}

void TestPdfOutput::toUnicodeMapsReadIdeographs_data()
{
    QTest::addColumn<QByteArray>("map");
    QTest::addColumn<QByteArray>("expected");
    const QByteArray head = "begincmap\n2 beginbfrange\n";
    const QByteArray tail = "endbfrange\nendcmap";
    // A list is changed entry by entry: 5357 is already an ideograph and stays, while 2F2D becomes
    // 5C71 and 2EEC becomes 9F50.
    QTest::newRow("list of targets") << head + "<0001> <0003> [<5357> <2F2D> <2EEC> ]\n" + tail
                                     << head + "<0001> <0003> [<5357> <5C71> <9F50> ]\n" + tail;
    // A run of consecutive targets is written out, each read as its ideograph.
    QTest::newRow("run of radicals") << head + "<0004> <0006> <2F00>\n" + tail
                                     << head + "<0004> <0006> [<4E00> <4E28> <4E36> ]\n" + tail;
    // 2F24 becomes 5927. The second target holds two characters, 0066 and 0069 ("fi"), and passes
    // through unchanged.
    QTest::newRow("single characters")
        << QByteArray("1 beginbfchar\n<0007> <2F24>\n<0008> <00660069>\nendbfchar")
        << QByteArray("1 beginbfchar\n<0007> <5927>\n<0008> <00660069>\nendbfchar");
    // Beyond the first plane: a surrogate pair.
    QTest::newRow("ideograph outside the BMP")
        << QByteArray("1 beginbfchar\n<0009> <2E87>\nendbfchar")
        << QByteArray("1 beginbfchar\n<0009> <D841DE28>\nendbfchar");
    // A range with no radical keeps its short form and is not written out as a list.
    QTest::newRow("nothing to change")
        << head + "<0001> <0002> <5357>\n" + tail << head + "<0001> <0002> <5357>\n" + tail;
}

void TestPdfOutput::toUnicodeMapsReadIdeographs()
{
    QFETCH(QByteArray, map);
    QFETCH(QByteArray, expected);
    bool changed = false;
    QCOMPARE(PdfTextLayer::rewriteCMap(map, &changed), expected);
    // The flag must agree with the outcome: set when the map differs from the expected text, and
    // left false when they are equal.
    QCOMPARE(changed, map != expected);
}

void TestPdfOutput::sameEnvelopeOnEveryPath_data()
{
    QTest::addColumn<int>("postId");
    for (const StandardEnvelopes::Type& type : StandardEnvelopes::all())
        QTest::addRow("%s", qPrintable(type.code)) << type.postId;
}

// One recipient, with phone, printed from the form, the history's reprint,
// the batch and the preview: the same words at the same places every time.
void TestPdfOutput::sameEnvelopeOnEveryPath()
{
    QFETCH(int, postId);
    TestAppFolder app;
    QVERIFY(app.openDatabase());
    QVERIFY(markOperatorLoggedIn());
    RecordingMessageBoxes boxes;
    // Characters whose glyphs the fonts share with radicals: the PDF reads them back as printed.
    const QString name = QStringLiteral("齐心"), organisation = QStringLiteral("高新自动化木器厂"),
                  address = QStringLiteral("广东省深圳市南山区大道一号二十八栋"),
                  code = QStringLiteral("518057"), phone = QStringLiteral("0592-5551234");
    // The sender profile is stored for this type before the form is created, and the form is then
    // expected to open with that type.
    QVERIFY(addSenderProfile(postId, QStringLiteral("北京大学出版社"),
                             QStringLiteral("北京市海淀区成府路205号"), QStringLiteral("100871")));
    QVERIFY(addRecipient(organisation, name, address, code));
    // addRecipient takes no phone, so it is filled in afterwards. Without a WHERE clause this sets
    // it on every row of the recipient list.
    QVERIFY(execSql("UPDATE Qel_ZuziZozoClientList SET FClientPhone = ?", {phone}));
    QTemporaryDir dir;
    // Gives each path its own file in the temporary folder, so no print overwrites one that is
    // compared later.
    const auto toPdf = [&dir](const QString& file) {
        PrintChoice choice;
        choice.destination = PrintChoice::Destination::PdfFile;
        choice.pdfFile = dir.filePath(file);
        return choice;
    };
    ScriptedPrintChoices choices;
    // The returned function holds its own copy of the answer, because the choice passed in is
    // often a temporary that is gone before printing asks for it.
    const auto answerWith = [](const PrintChoice& answer) {
        return [answer](PrintChoice* choice) {
            *choice = answer;
            return true;
        };
    };

    // 打印信封, then 保存信封 for the history.
    FrmPost form;
    QCOMPARE(form.layout().page().postId, postId);
    form.pickRecipient(name, organisation, address, code, phone);
    choices.answer = answerWith(toPdf(QStringLiteral("form.pdf")));
    // Queued before printing, since the box is answered while printEnvelope is still running.
    boxes.answers << MsgAnswer::Ok;
    form.printEnvelope();
    // Stores the envelope in the history, where the reprint further down picks it up.
    form.saveEnvelope();
    QCOMPARE(boxes.last().text, QStringLiteral("保存成功"));

    FrmPrintPreview preview(form.layout(), form.envelope(), form.envelopePicture());
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    // The preview's printer is pointed at a file only after the window is up; print() then sends
    // the previewed pages through that same printer.
    preview.printer()->setOutputFormat(QPrinter::PdfFormat);
    preview.printer()->setOutputFileName(dir.filePath(QStringLiteral("preview.pdf")));
    preview.view()->print();

    HistoryReprint reprint;
    QString message;
    // The highest id is the row that saveEnvelope has just added. A failed load reports its reason
    // in the message.
    QVERIFY2(reprint.load({queryValue("SELECT MAX(FID) FROM Qel_ZuziZozoSave").toInt()}, &message),
             qPrintable(message));
    // Gets its destination as an argument, unlike the form and the batch, which ask the scripted
    // choices.
    ReprintCommand::print(nullptr, reprint, toPdf(QStringLiteral("reprint.pdf")));
    QCOMPARE(boxes.last().text, QStringLiteral("已重新打印 1 个信封。\n") +
                                    PdfSavedNotice::text(dir.filePath("reprint.pdf")));

    BatchQueue::Added added;
    // The batch starts from the recipient's row in the address book, so it has to find the phone
    // in the database and not in the form.
    QVERIFY(BatchQueue::addRecipients(
        {queryValue("SELECT FID FROM Qel_ZuziZozoClientList").toInt()}, &added));
    FrmBatchPrint batch;
    // The script still names form.pdf, so it must be changed before the batch prints or the
    // reference file would be overwritten.
    choices.answer = answerWith(toPdf(QStringLiteral("batch.pdf")));
    batch.printOnPrinter();
    QCOMPARE(boxes.last().text, QStringLiteral("已打印 1 个信封。\n") +
                                    PdfSavedNotice::text(dir.filePath("batch.pdf")));

    // Every file the program wrote reads back exactly the texts printed.
    for (const char* path : {"form.pdf", "reprint.pdf", "batch.pdf"}) {
        QStringList texts;
        for (const PdfPage& page : readPdfWords(dir.filePath(QString::fromLatin1(path))))
            for (const PdfWord& w : page.words)
                texts << w.text;
        // The list holds whole words, so a text that was split over two lines or cut short would
        // not be found.
        for (const QString& expected : {name, phone, organisation, address})
            QVERIFY2(texts.contains(expected),
                     qPrintable(QStringLiteral("%1: %2 not in %3")
                                    .arg(QString::fromLatin1(path), expected, texts.join(' '))));
    }
    // The form's print serves as the reference. The three others are compared with it and not with
    // each other, so a message names the path that differs.
    const QList<PdfWord> printed = sortedWords(dir.filePath(QStringLiteral("form.pdf")));
    for (const char* path : {"preview.pdf", "reprint.pdf", "batch.pdf"}) {
        const QString diff =
            differences(printed, sortedWords(dir.filePath(QString::fromLatin1(path))));
        QVERIFY2(diff.isEmpty(),
                 qPrintable(QString::fromLatin1(path) + QStringLiteral(": ") + diff));
    }
}

QTEST_MAIN(TestPdfOutput)
#include "test_pdf_output.moc"
