/*
 * Checks that the print preview, its replay onto a PDF and the printed envelope agree with each
 * other. One test records the engine's output first and then looks for the same words at the same
 * horizontal places in two PDFs. Another reads the page label and the zoom buttons, and the last
 * pushes items off the envelope to see them marked in the preview but not on paper. The tests
 * share the form held in m_env, which is opened before each test and closed after it, so a changed
 * layout or recipient does not carry over.
 */
#include "1-platform/FontSubstitutes.h"
#include "3-components/Distance.h"
#include "6-envelope/EnvelopePrintEngine.h"
#include "6-envelope/ItemFit.h"
#include "6-envelope/PaperForms.h"
#include "6-envelope/RecordingPrintSurface.h"
#include "6-envelope/ui/EnvelopePrintJob.h"
#include "6-envelope/ui/FrmPost.h"
#include "6-envelope/ui/FrmPrintPreview.h"
#include "support/EnvelopeFormFixture.h"
#include "support/PdfPrintTarget.h"
#include "support/PdfText.h"
#include "support/PrintedEnvelope.h"
#include "support/TestAppFolder.h"
#include "support/TestServices.h"

#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using Col = LayoutWorkingCopy;

// The preview draws through the printing engine and surface: what it shows and
// what prints are the same recorded envelope.
class TestPrintPreview : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void previewAndPaperShowTheRecordedEnvelope();
    void zoomAndPageText();
    void misfitsMarkedOnThePage();

private:
    EnvelopeFormFixture m_env;
};

// Qt Test runs this once, ahead of the first init(), so the substitutes are in place before a form
// is opened or text is laid out.
void TestPrintPreview::initTestCase()
{
    FontSubstitutes::install();
}

void TestPrintPreview::init()
{
    QVERIFY(m_env.open());
    // A name without spaces, because the first test matches whole words and looks for exactly this
    // one.
    m_env.form->findChild<QLineEdit*>(QStringLiteral("TxtClientName"))
        ->setText(QStringLiteral("Zhang"));
    // Emptied last, so that whatever opening the form and typing the name left there does not
    // reach the test.
    m_env.boxes->clear();
}

void TestPrintPreview::cleanup()
{
    m_env.close();
}

void TestPrintPreview::previewAndPaperShowTheRecordedEnvelope()
{
    const EnvelopeContents contents = m_env.form->contents();
    RecordingPrintSurface recorded;
    EnvelopePrintEngine engine(recorded, nullptr, PaperForms::GetOsFamily());
    // The recording is made from the same page, items and contents that the form holds, so it
    // serves as the reference for both PDFs below.
    QVERIFY(engine.layOut(m_env.form->layout().page(), m_env.form->layout().items(), contents,
                          &recorded));
    const PrintLayout page = m_env.form->layout().page();
    QHash<QString, QPointF> expected; // mm from the sheet's corner
    QStringList repeated; // postal-code digits come many times: the words said once are checked
    // Blank lines and lines with spaces are left out, since the PDFs are searched word by word and
    // such a line would not come back as one word.
    for (const auto& line : recorded.lines) {
        if (line.text.trimmed().isEmpty() || line.text.contains(QLatin1Char(' ')))
            continue;
        // A repeated text is only noted here and removed after the loop. If it were removed at
        // once, a digit that comes three times would go at the second and be back in the map at
        // the third.
        if (expected.contains(line.text))
            repeated << line.text;
        // Twips divided by twips per millimetre give millimetres: an x of 1134 becomes about 20.
        expected.insert(line.text, QPointF(line.x, line.y) / Distance::kTwipsPerMm);
    }
    for (const QString& text : repeated)
        expected.remove(text);
    // The comparison loop below passes on an empty map, so two words that must be in it are
    // checked first.
    QVERIFY(expected.contains(QStringLiteral("Zhang")));
    QVERIFY(expected.contains(QStringLiteral("Sender")));

    QTemporaryDir dir;
    FrmPrintPreview preview(m_env.form->layout(), m_env.form->envelope(),
                            m_env.form->envelopePicture());
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    QCOMPARE(preview.view()->pageCount(), 1);
    // The preview's own drawing, replayed onto a PDF file.
    const QString shown = dir.filePath(QStringLiteral("preview.pdf"));
    // The output is turned to a file before print() is called, because the preview's pages go to
    // whatever this printer is set to at that moment.
    preview.printer()->setOutputFormat(QPrinter::PdfFormat);
    preview.printer()->setOutputFileName(shown);
    preview.view()->print();

    // 打印信封 from the preview prints the same envelope on paper (here a PDF).
    const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
    PdfPrintTarget paper(printed);
    // The answer is queued before the click, so it is already there when the print command asks
    // for confirmation.
    m_env.boxes->answers << MsgAnswer::Ok;
    preview.findChild<QPushButton*>(QStringLiteral("CmdPrint"))->click();
    QVERIFY(preview.printChosen());
    // The test checks the choice left by the button and then calls the form's print command
    // itself, while the PDF target is still in scope.
    m_env.form->printEnvelope();

    for (const QString& pdf : {shown, printed}) {
        const QList<PdfPage> pages = readPdfWords(pdf);
        QCOMPARE(pages.size(), 1);
        QVERIFY2(qAbs(pages[0].width - page.billWidth) < 0.5, qPrintable(pdf));
        QVERIFY2(qAbs(pages[0].height - page.billHeight) < 0.5, qPrintable(pdf));
        // Each word has to occur exactly once on the page, within half a millimetre of its
        // recorded x. The recorded y is not compared.
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            const QList<PdfWord> found = pages[0].find(it.key());
            QVERIFY2(found.size() == 1, qPrintable(pdf + ": " + it.key()));
            QVERIFY2(qAbs(found[0].x - it.value().x()) < 0.5,
                     qPrintable(QString("%1 %2: x %3, recorded %4")
                                    .arg(pdf, it.key())
                                    .arg(found[0].x)
                                    .arg(it.value().x())));
        }
    }
}

void TestPrintPreview::zoomAndPageText()
{
    FrmPrintPreview preview(m_env.form->layout(), m_env.form->envelope(),
                            m_env.form->envelopePicture());
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    const QString text = preview.findChild<QLabel*>(QStringLiteral("LblPageInfo"))->text();
    QVERIFY2(text.contains(QStringLiteral("220 × 110 毫米")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("横向打印")), qPrintable(text));
    // The starting factor is read rather than assumed; the button only has to raise it. The next
    // button must then bring the enlarged page back to exactly 1.0.
    const double before = preview.view()->zoomFactor();
    preview.findChild<QPushButton*>(QStringLiteral("CmdZoomIn"))->click();
    QVERIFY(preview.view()->zoomFactor() > before);
    preview.findChild<QPushButton*>(QStringLiteral("CmdActualSize"))->click();
    QCOMPARE(preview.view()->zoomFactor(), 1.0);
    // Saves a picture of the window for a person to look at when the variable names a file; the
    // test result does not depend on it.
    if (qEnvironmentVariableIsSet("QEL_PREVIEW_PNG"))
        preview.grab().save(qEnvironmentVariable("QEL_PREVIEW_PNG"));
}

// What does not fit is marked on the preview's page itself (not on paper): an
// address too long for its box where it prints, an item pushed off the
// envelope as a strip along the edge it went past.
void TestPrintPreview::misfitsMarkedOnThePage()
{
    FrmPost& form = *m_env.form;
    // The address is 400 copies of one character, while the name and organisation stay short, so
    // the address is the one item expected to be marked.
    form.pickRecipient(QStringLiteral("王老师"), QStringLiteral("北京大学"),
                       QString(400, QChar(0x6D77)), QStringLiteral("100871"));
    FrmPrintPreview longAddress(form.layout(), form.envelope(), form.envelopePicture());
    // This preview is never shown, so its marks must be ready as soon as it is constructed.
    QCOMPARE(longAddress.marked().size(), 1);
    QCOMPARE(longAddress.marked()[0].caption, QStringLiteral("收信人地址"));

    // Everything 100 mm down: the lower items start below the envelope.
    form.pickRecipient(QStringLiteral("王老师"), QStringLiteral("北京大学"),
                       QStringLiteral("海淀区颐和园路5号"), QStringLiteral("100871"));
    // Set before the page is read and the second preview is built, so both see the shift. On the
    // 110 mm high envelope an item 15 mm down moves to 115 mm, past the bottom edge. The short
    // address picked above keeps length from being the cause.
    form.layout().setPageValue(LayoutWorkingCopy::FBillTop, 100);
    const PrintLayout page = form.layout().page();
    const QRectF envelope(0, 0, page.billWidth, page.billHeight);
    FrmPrintPreview preview(form.layout(), form.envelope(), form.envelopePicture());
    const QList<ItemFit::Mark> marked = preview.marked();
    QCOMPARE(marked.size(), preview.misfits().size());
    QVERIFY(marked.size() >= 3);
    QStringList captions;
    for (const ItemFit::Mark& m : marked) {
        captions << m.caption;
        // The item itself lies outside, but its mark must lie wholly on the envelope, or it could
        // not be seen.
        QVERIFY2(envelope.contains(m.area), qPrintable(m.caption));
        // With a height of 110 the strip runs from 110 minus kMarkStripMm down to 110.
        QCOMPARE(m.area.bottom(), page.billHeight); // gone past the bottom edge
        QCOMPARE(m.area.height(), ItemFit::kMarkStripMm);
    }
    QVERIFY2(captions.contains(QStringLiteral("收信单位")), qPrintable(captions.join(' ')));

    QTemporaryDir dir;
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    preview.printer()->setOutputFormat(QPrinter::PdfFormat);
    preview.printer()->setOutputFileName(dir.filePath(QStringLiteral("preview.pdf")));
    preview.view()->print();
    // A separate printer gets the ordinary print job, so the two files differ in whether the marks
    // were drawn.
    QPrinter paper(QPrinter::HighResolution);
    paper.setOutputFormat(QPrinter::PdfFormat);
    paper.setOutputFileName(dir.filePath(QStringLiteral("paper.pdf")));
    QVERIFY(EnvelopePrintJob::print(&paper, form.layout(), form.envelope()));

    PrintedEnvelope shown, printed;
    QString error;
    const QSizeF size(page.billWidth, page.billHeight);
    QVERIFY2(shown.read(preview.printer()->outputFileName(), size, 1, &error), qPrintable(error));
    QVERIFY2(printed.read(paper.outputFileName(), size, 1, &error), qPrintable(error));
    for (const ItemFit::Mark& m : marked) {
        const QRectF ink = shown.inkIn(m.area);
        // The ink found in a mark's area has to span over 80 percent of it both ways: for a strip
        // 50 mm wide, more than 40 mm. A stray bit of text would not be enough.
        QVERIFY2(ink.width() > 0.8 * m.area.width() && ink.height() > 0.8 * m.area.height(),
                 qPrintable(m.caption));
        // A null rectangle has neither width nor height, so paper must show no ink at all where
        // the preview shows the mark.
        QVERIFY2(printed.inkIn(m.area).isNull(), qPrintable(m.caption));
    }
}

QTEST_MAIN(TestPrintPreview)
#include "test_print_preview.moc"
