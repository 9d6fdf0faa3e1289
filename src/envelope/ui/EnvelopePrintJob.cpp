/*
 * Prints and previews envelopes and calibration pages by joining a Qt printer to the print engine.
 * A drawing surface and a paper spooler are built over the same printer, and the engine puts the
 * layout's page out through them. Printing and preview take the same path and differ in the
 * backdrop and the job title. A batch either repeats the single print for each envelope or keeps
 * one surface open across all of them until finish() ends the document.
 */
#include "envelope/ui/EnvelopePrintJob.h"

#include "envelope/CalibrationSheet.h"
#include "envelope/EnvelopePrintEngine.h"
#include "envelope/LayoutWorkingCopy.h"
#include "envelope/PaperForms.h"
#include "envelope/ui/ProgramPrinter.h"
#include "envelope/ui/QtPaperSpooler.h"
#include "envelope/ui/QtPrintSurface.h"

#include <QImage>
#include <QPrinter>
#include <QPrinterInfo>

namespace EnvelopePrintJob {

namespace {
// Printing passes a null image as the backdrop, and preview passes the type's picture. The caller
// owns the printer and must keep it alive during the call.
bool run(QPrinter* printer, const LayoutWorkingCopy& layout, const EnvelopeContents& contents,
         const QImage& backdrop, QObject* messageParent)
{
    // Surface and spooler are declared before the engine, which is handed both, so they are
    // destroyed after it.
    QtPrintSurface surface(printer);
    surface.setBackdrop(backdrop);
    QtPaperSpooler spooler(printer);
    EnvelopePrintEngine engine(surface, &spooler, PaperForms::GetOsFamily());
    return engine.PrintEnvelope(layout.page(), layout.items(), contents, messageParent);
}
} // namespace

QString title(const EnvelopeContents& contents)
{
    // Trimmed, so a name of blanks only counts as empty and gives the plain title.
    const QString recipient = contents.value(QStringLiteral("TxtClientName")).text.trimmed();
    return recipient.isEmpty() ? QStringLiteral("信封") : QStringLiteral("信封 – ") + recipient;
}

// A title that the caller has already set on the printer is kept.
bool print(QPrinter* printer, const LayoutWorkingCopy& layout, const EnvelopeContents& contents,
           QObject* messageParent)
{
    // The queue shows the job by the recipient's name, as the operator knows it.
    if (printer->docName().isEmpty())
        printer->setDocName(title(contents));
    return run(printer, layout, contents, QImage(), messageParent);
}

bool preview(QPrinter* printer, const LayoutWorkingCopy& layout, const EnvelopeContents& contents,
             const QImage& picture, QObject* messageParent)
{
    return run(printer, layout, contents, picture, messageParent);
}

bool print(const LayoutWorkingCopy& layout, const EnvelopeContents& contents,
           QObject* messageParent)
{
    // forType() gives the system's default printer when none is remembered for the type or the
    // remembered one is gone. The new printer has no document name yet, so the call below sets the
    // title.
    QPrinter printer(QPrinterInfo::printerInfo(ProgramPrinter::forType(layout.page().postId)),
                     QPrinter::HighResolution);
    return print(&printer, layout, contents, messageParent);
}

namespace {
// The counterpart of run() for the calibration page: the engine gets a sheet built from the
// layout's items in place of envelope contents.
bool runCalibration(QPrinter* printer, const LayoutWorkingCopy& layout, const QString& typeName,
                    const QImage& backdrop, QObject* messageParent)
{
    QtPrintSurface surface(printer);
    surface.setBackdrop(backdrop);
    QtPaperSpooler spooler(printer);
    EnvelopePrintEngine engine(surface, &spooler, PaperForms::GetOsFamily());
    // Held once, so that the sheet is built for the very page the engine prints on.
    const PrintLayout page = layout.page();
    return engine.PrintCalibrationSheet(
        page, CalibrationSheet::build(typeName, page, layout.items()), messageParent);
}
} // namespace

QString calibrationTitle(const QString& typeName)
{
    return QStringLiteral("校准页 – ") + typeName;
}

bool printCalibrationSheet(QPrinter* printer, const LayoutWorkingCopy& layout,
                           const QString& typeName, QObject* messageParent)
{
    if (printer->docName().isEmpty())
        printer->setDocName(calibrationTitle(typeName));
    return runCalibration(printer, layout, typeName, QImage(), messageParent);
}

bool printCalibrationSheet(const LayoutWorkingCopy& layout, const QString& typeName,
                           QObject* messageParent)
{
    QPrinter printer(QPrinterInfo::printerInfo(ProgramPrinter::forType(layout.page().postId)),
                     QPrinter::HighResolution);
    return printCalibrationSheet(&printer, layout, typeName, messageParent);
}

bool previewCalibrationSheet(QPrinter* printer, const LayoutWorkingCopy& layout,
                             const QString& typeName, const QImage& picture, QObject* messageParent)
{
    return runCalibration(printer, layout, typeName, picture, messageParent);
}

namespace {
// Passes everything on but the end of the document, which the batch gives
// once, after its last page.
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
    double currentX() const override { return m_inner.currentX(); }
    void setCurrentX(double t) override { m_inner.setCurrentX(t); }
    double currentY() const override { return m_inner.currentY(); }
    void setCurrentY(double t) override { m_inner.setCurrentY(t); }
    void printLine(const QString& text) override { m_inner.printLine(text); }
    void drawLine(double x1, double y1, double x2, double y2, double pen, int grey) override
    {
        m_inner.drawLine(x1, y1, x2, y2, pen, grey);
    }
    // Passed on, so each envelope still ends its own page within the common document.
    void endPage() override { m_inner.endPage(); }
    // Does nothing, so that an end given after one envelope cannot close the document before the
    // next one is drawn. Batch::finish() gives the real end on the inner surface.
    void endDocument() override {}
    // Passed on, unlike the normal end: an abort during one envelope reaches the document that all
    // of them share.
    void abortDocument() override { m_inner.abortDocument(); }
    bool failed() const override { return m_inner.failed(); }
    QString errorText() const override { return m_inner.errorText(); }

private:
    PrintSurface& m_inner;
};
} // namespace

struct Batch::Parts
{
    Parts(QPrinter* p, const LayoutWorkingCopy& l, bool one)
        : printer(p), layout(l), oneDocument(one), surface(p), spooler(p), pages(surface)
    {
    }
    QPrinter* printer;
    // A reference and not a copy: the layout must outlive the batch, and a change made between two
    // envelopes shows in the next one.
    const LayoutWorkingCopy& layout;
    bool oneDocument;
    QtPrintSurface surface;
    QtPaperSpooler spooler;
    // Must stay below surface, to which it keeps a reference. Members are built in the order of
    // declaration, whatever the order of the initialiser list.
    OneDocumentSurface pages;
};

Batch::Batch(QPrinter* printer, const LayoutWorkingCopy& layout, bool oneDocument)
    : m_parts(std::make_unique<Parts>(printer, layout, oneDocument))
{
}

// Defined here because unique_ptr needs the complete Parts type to delete it.
Batch::~Batch() = default;

// Three envelopes as separate jobs make three calls of the free print(), each with its own
// surface. As one document they make three engine runs over the same surface, and the single end
// comes from finish().
bool Batch::print(const EnvelopeContents& contents, QObject* messageParent)
{
    if (!m_parts->oneDocument)
        return EnvelopePrintJob::print(m_parts->printer, m_parts->layout, contents, messageParent);
    // The engine is new for each envelope, but it draws on pages and not on surface, so its end of
    // document is held back.
    EnvelopePrintEngine engine(m_parts->pages, &m_parts->spooler, PaperForms::GetOsFamily());
    return engine.PrintEnvelope(m_parts->layout.page(), m_parts->layout.items(), contents,
                                messageParent);
}

// In one-document mode the caller must call this after the last envelope, since nothing else in
// the batch ends the document normally. With separate jobs it returns true whatever happened
// before, so failures must be taken from each print() result.
bool Batch::finish()
{
    if (!m_parts->oneDocument)
        return true;
    // Called on surface itself, because pages would ignore it. failed() is read afterwards, so
    // that an error while the document closes counts too.
    m_parts->surface.endDocument();
    return !m_parts->surface.failed();
}

} // namespace EnvelopePrintJob
