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
