#include "envelope/ui/EnvelopePrintJob.h"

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
bool run(QPrinter* printer, const LayoutWorkingCopy& layout, const EnvelopeContents& contents,
         const QImage& backdrop, QObject* messageParent)
{
    QtPrintSurface surface(printer);
    surface.setBackdrop(backdrop);
    QtPaperSpooler spooler(printer);
    EnvelopePrintEngine engine(surface, &spooler, PaperForms::GetOsFamily());
    return engine.PrintEnvelope(layout.page(), layout.items(), contents, messageParent);
}
} // namespace

QString title(const EnvelopeContents& contents)
{
    const QString recipient = contents.value(QStringLiteral("TxtClientName")).text.trimmed();
    return recipient.isEmpty() ? QStringLiteral("信封") : QStringLiteral("信封 – ") + recipient;
}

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
    QPrinter printer(QPrinterInfo::printerInfo(ProgramPrinter::forType(layout.page().postId)),
                     QPrinter::HighResolution);
    return print(&printer, layout, contents, messageParent);
}

} // namespace EnvelopePrintJob
