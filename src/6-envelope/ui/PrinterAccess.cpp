/*
 * Gives print commands their queue names and QPrinter objects through one replaceable target.
 * installedNames and printerFor ask target(), which falls back to systemTarget while no other is
 * set; systemTarget in turn calls the two functions that go straight to Qt.
 */
#include "6-envelope/ui/PrinterAccess.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>

namespace {
class SystemPrintTarget : public PrintTargetBackend
{
public:
    // Must not call installedNames: that goes through target() and would come back here without
    // end.
    QStringList queueNames() override { return PrinterAccess::systemQueueNames(); }
    std::unique_ptr<QPrinter> printerFor(const PrintChoice& choice) override
    {
        return PrinterAccess::ownPrinterFor(choice);
    }
};

SystemPrintTarget systemTarget;
PrintTargetBackend* printTarget = nullptr;
} // namespace

bool PrinterAccess::anyInstalled()
{
    return !installedNames().isEmpty();
}

QStringList PrinterAccess::installedNames()
{
    return target()->queueNames();
}

std::unique_ptr<QPrinter> PrinterAccess::printerFor(const PrintChoice& choice)
{
    return target()->printerFor(choice);
}

std::unique_ptr<QPrinter> PrinterAccess::ownPrinterFor(const PrintChoice& choice)
{
    // The copy count is not applied to PDF output; only the queue branch below sets it.
    if (choice.toPdf()) {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(choice.pdfFile);
        return printer;
    }
    // An empty name means the system's default queue. On a queue, a copy count below 1 is raised
    // to 1.
    const QPrinterInfo queue = choice.printerName.isEmpty()
                                   ? QPrinterInfo::defaultPrinter()
                                   : QPrinterInfo::printerInfo(choice.printerName);
    auto printer = std::make_unique<QPrinter>(queue, QPrinter::HighResolution);
    // The queue makes the copies (CUPS' copies option), so one job carries them all.
    printer->setCopyCount(std::max(1, choice.copies));
    return printer;
}

QStringList PrinterAccess::systemQueueNames()
{
    return QPrinterInfo::availablePrinterNames();
}

void PrinterAccess::setTarget(PrintTargetBackend* backend)
{
    printTarget = backend;
}

PrintTargetBackend* PrinterAccess::target()
{
    return printTarget ? printTarget : &systemTarget;
}
