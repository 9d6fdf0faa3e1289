/*
 * Runs envelope and calibration prints on a QPrinter, and their previews. For an envelope, the
 * layout and the envelope's data give the contents, and an EnvelopePrintEngine prints them through
 * a QtPrintSurface and a QtPaperSpooler on the same printer. The free functions show a failure to
 * the operator, while Batch hands the error back so that its caller can report a run once. Batch
 * prints each envelope as a document of its own or all as pages of one; in the second case
 * OneDocumentSurface holds back the end of the document until finish().
 */
#include "6-envelope/ui/EnvelopePrintJob.h"

#include "1-platform/MessageBox.h"
#include "3-components/PdfTextLayer.h"
#include "6-envelope/CalibrationSheet.h"
#include "6-envelope/EnvelopePrintEngine.h"
#include "6-envelope/EnvelopePrintout.h"
#include "6-envelope/ItemFit.h"
#include "6-envelope/LayoutWorkingCopy.h"
#include "6-envelope/PaperForms.h"
#include "6-envelope/ui/PrinterAccess.h"
#include "6-envelope/ui/QtPaperSpooler.h"
#include "6-envelope/ui/QtPrintSurface.h"

#include <QImage>
#include <QPrinter>

namespace EnvelopePrintJob {

namespace {
// The engine reports a failed envelope; the job tells the operator.
bool shown(bool printed, const QString& error, QObject* messageParent)
{
    if (!printed)
        MessageBox::show(messageParent, error, QStringLiteral("提示"), MsgIcon::Warning,
                         MsgButtons::Ok);
    return printed;
}

// A PDF file reads back the texts as printed: 大 as 大, not as its radical ⼤.
// The file is whole either way; a text layer left as Qt wrote it is no
// reason to call the print failed.
void finishPdfFile(QPrinter* printer)
{
    if (printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty())
        PdfTextLayer::readRadicalsAsIdeographs(printer->outputFileName());
}

bool run(QPrinter* printer, const LayoutWorkingCopy& layout, const Envelope& envelope,
         const QImage& backdrop, QObject* messageParent, bool markMisfits = false)
{
    const EnvelopeContents contents = EnvelopePrintout::contentsOf(envelope, layout.items());
    QtPrintSurface surface(printer);
    surface.setBackdrop(backdrop);
    // The marks come from the same kind of plan that lists the misfits of a batch. Only preview()
    // asks for them, so a printed envelope does not carry them.
    if (markMisfits)
        surface.setMarked(
            ItemFit::marks(layout.page(), ItemFit::plan(layout.page(), layout.items(), contents)));
    QtPaperSpooler spooler(printer);
    EnvelopePrintEngine engine(surface, &spooler, PaperForms::GetOsFamily());
    QString error;
    // shown() takes error by reference, so it sees the text the engine writes during the same
    // call, whatever order the arguments are evaluated in.
    return shown(engine.PrintEnvelope(layout.page(), layout.items(), contents, &error), error,
                 messageParent);
}
} // namespace

bool print(QPrinter* printer, const LayoutWorkingCopy& layout, const Envelope& envelope,
           QObject* messageParent)
{
    // The queue shows the job by the recipient's name, as the operator knows it.
    if (printer->docName().isEmpty())
        printer->setDocName(EnvelopePrintout::jobTitle(envelope));
    const bool printed = run(printer, layout, envelope, QImage(), messageParent);
    // Reached after run() has returned and its surface is gone; a failed print leaves the file as
    // it is.
    if (printed)
        finishPdfFile(printer);
    return printed;
}

bool preview(QPrinter* printer, const LayoutWorkingCopy& layout, const Envelope& envelope,
             const QImage& picture, QObject* messageParent)
{
    // A preview sets no job title and reworks no PDF file; it differs from a print by its backdrop
    // and the marked misfits.
    return run(printer, layout, envelope, picture, messageParent, true);
}

bool print(const PrintChoice& choice, const LayoutWorkingCopy& layout, const Envelope& envelope,
           QObject* messageParent)
{
    const std::unique_ptr<QPrinter> printer = PrinterAccess::printerFor(choice);
    return print(printer.get(), layout, envelope, messageParent);
}

namespace {
bool runCalibration(QPrinter* printer, const LayoutWorkingCopy& layout, const QString& typeName,
                    const QImage& backdrop, QObject* messageParent)
{
    QtPrintSurface surface(printer);
    surface.setBackdrop(backdrop);
    QtPaperSpooler spooler(printer);
    EnvelopePrintEngine engine(surface, &spooler, PaperForms::GetOsFamily());
    const PrintLayout page = layout.page();
    QString error;
    return shown(engine.PrintCalibrationSheet(
                     page, CalibrationSheet::build(typeName, page, layout.items()), &error),
                 error, messageParent);
}
} // namespace

QString calibrationTitle(const QString& typeName)
{
    return QStringLiteral("校准页 – ") + typeName;
}

bool printCalibrationSheet(QPrinter* printer, const LayoutWorkingCopy& layout,
                           const QString& typeName, QObject* messageParent)
{
    // A title the caller has set is kept; only an empty one is replaced.
    if (printer->docName().isEmpty())
        printer->setDocName(calibrationTitle(typeName));
    const bool printed = runCalibration(printer, layout, typeName, QImage(), messageParent);
    if (printed)
        finishPdfFile(printer);
    return printed;
}

bool previewCalibrationSheet(QPrinter* printer, const LayoutWorkingCopy& layout,
                             const QString& typeName, const QImage& picture, QObject* messageParent)
{
    return runCalibration(printer, layout, typeName, picture, messageParent);
}

// Passes everything on but the end of the document, which the batch gives
// once, after its last page. Not file-local: Batch::Parts holds one.
class OneDocumentSurface : public PrintSurface
{
public:
    explicit OneDocumentSurface(PrintSurface& inner) : m_inner(inner) {}
    double pageHeight() const override { return m_inner.pageHeight(); }
    void setPageHeight(double t) override { m_inner.setPageHeight(t); }
    double pageWidth() const override { return m_inner.pageWidth(); }
    void setPageWidth(double t) override { m_inner.setPageWidth(t); }
    int orientation() const override { return m_inner.orientation(); }
    void setOrientation(int o) override { m_inner.setOrientation(o); }
    QString fontName() const override { return m_inner.fontName(); }
    void setFontName(const QString& n) override { m_inner.setFontName(n); }
    double fontSize() const override { return m_inner.fontSize(); }
    void setFontSize(double p) override { m_inner.setFontSize(p); }
    bool fontBold() const override { return m_inner.fontBold(); }
    void setFontBold(bool b) override { m_inner.setFontBold(b); }
    double currentX() const override { return m_inner.currentX(); }
    void setCurrentX(double t) override { m_inner.setCurrentX(t); }
    double currentY() const override { return m_inner.currentY(); }
    void setCurrentY(double t) override { m_inner.setCurrentY(t); }
    void printLine(const QString& text) override { m_inner.printLine(text); }
    void drawLine(double x1, double y1, double x2, double y2, double pen, int grey) override
    {
        m_inner.drawLine(x1, y1, x2, y2, pen, grey);
    }
    void endPage() override { m_inner.endPage(); }
    // An end passed on here would close the document after the first envelope, and the later pages
    // could not join it.
    void endDocument() override {}
    // Passed on, since a failed page loses the whole document and not only itself.
    void abortDocument() override { m_inner.abortDocument(); }
    bool failed() const override { return m_inner.failed(); }
    QString errorText() const override { return m_inner.errorText(); }

private:
    PrintSurface& m_inner;
};

// The order of the members matters: they are initialised as declared, and pages refers to surface,
// which therefore comes first. The printer and the layout are borrowed and must outlive the batch.
struct Batch::Parts
{
    Parts(QPrinter* p, const LayoutWorkingCopy& l, bool one)
        : printer(p), layout(l), oneDocument(one), surface(p), spooler(p), pages(surface)
    {
    }
    QPrinter* printer;
    const LayoutWorkingCopy& layout;
    bool oneDocument;
    bool titled = false; // each job is titled after its own recipient
    QtPrintSurface surface;
    QtPaperSpooler spooler;
    OneDocumentSurface pages;
};

Batch::Batch(QPrinter* printer, const LayoutWorkingCopy& layout, bool oneDocument)
    : m_parts(std::make_unique<Parts>(printer, layout, oneDocument))
{
}

// Defined here, where Parts is complete, because unique_ptr needs the full type to delete it.
Batch::~Batch() = default;

// In one-document mode success means only that the envelope was added; the document stays open
// until finish() is called.
bool Batch::print(const Envelope& envelope, QString* error)
{
    const LayoutWorkingCopy& layout = m_parts->layout;
    const EnvelopeContents contents = EnvelopePrintout::contentsOf(envelope, layout.items());
    if (!m_parts->oneDocument) {
        // A title set by the caller stays for all jobs. With an empty one, the first job takes its
        // recipient's title and sets titled, so the second job, finding the name no longer empty,
        // is still retitled.
        if (m_parts->printer->docName().isEmpty() || m_parts->titled) {
            m_parts->printer->setDocName(EnvelopePrintout::jobTitle(envelope));
            m_parts->titled = true;
        }
        // A new surface for each job, so that an error, which is sticky, ends with the job it
        // belongs to.
        QtPrintSurface surface(m_parts->printer);
        EnvelopePrintEngine engine(surface, &m_parts->spooler, PaperForms::GetOsFamily());
        const bool printed = engine.PrintEnvelope(layout.page(), layout.items(), contents, error);
        if (printed)
            finishPdfFile(m_parts->printer);
        return printed;
    }
    // The engine is new each time but the surface is shared, so the pages follow each other in one
    // document and an error stays for the rest of the batch.
    EnvelopePrintEngine engine(m_parts->pages, &m_parts->spooler, PaperForms::GetOsFamily());
    return engine.PrintEnvelope(layout.page(), layout.items(), contents, error);
}

bool Batch::finish()
{
    if (!m_parts->oneDocument)
        return true;
    m_parts->surface.endDocument();
    // Asked after the end of the document, as closing it can fail too; the PDF file is reworked
    // only once it is complete.
    if (m_parts->surface.failed())
        return false;
    finishPdfFile(m_parts->printer);
    return true;
}

} // namespace EnvelopePrintJob
