#include "envelope/ui/EnvelopePrintJob.h"

#include "envelope/EnvelopePrintEngine.h"
#include "envelope/LayoutWorkingCopy.h"
#include "envelope/PaperForms.h"
#include "envelope/ui/QtPaperSpooler.h"
#include "envelope/ui/QtPrintSurface.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace EnvelopePrintJob {

bool print(QPrinter* printer, const LayoutWorkingCopy& layout, const EnvelopeContents& contents,
           QObject* messageParent)
{
    // The queue shows the job by the recipient's name, as the operator knows it.
    const QString recipient = contents.value(QStringLiteral("TxtClientName")).text.trimmed();
    if (printer->docName().isEmpty() && !recipient.isEmpty())
        printer->setDocName(QStringLiteral("Envelope ") + recipient);
    QtPrintSurface surface(printer);
    QtPaperSpooler spooler(printer);
    EnvelopePrintEngine engine(surface, &spooler, PaperForms::GetOsFamily());
    return engine.PrintEnvelope(layout.page(), layout.items(), contents, messageParent);
}

bool print(const LayoutWorkingCopy& layout, const EnvelopeContents& contents,
           QObject* messageParent)
{
    QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    return print(&printer, layout, contents, messageParent);
}

} // namespace EnvelopePrintJob
