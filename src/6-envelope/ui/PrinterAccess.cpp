#include "6-envelope/ui/PrinterAccess.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>

namespace {
PrintTargetBackend* target = nullptr;
std::optional<bool> installedOverride;
} // namespace

bool PrinterAccess::anyInstalled()
{
    if (installedOverride)
        return *installedOverride;
    return target || !QPrinterInfo::availablePrinterNames().isEmpty();
}

QStringList PrinterAccess::installedNames()
{
    if (installedOverride && !*installedOverride)
        return {};
    return QPrinterInfo::availablePrinterNames();
}

std::unique_ptr<QPrinter> PrinterAccess::printerFor(const PrintChoice& choice)
{
    return target ? target->printerFor(choice) : ownPrinterFor(choice);
}

std::unique_ptr<QPrinter> PrinterAccess::ownPrinterFor(const PrintChoice& choice)
{
    if (choice.toPdf()) {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(choice.pdfFile);
        return printer;
    }
    const QPrinterInfo queue = choice.printerName.isEmpty()
                                   ? QPrinterInfo::defaultPrinter()
                                   : QPrinterInfo::printerInfo(choice.printerName);
    auto printer = std::make_unique<QPrinter>(queue, QPrinter::HighResolution);
    // The queue makes the copies (CUPS' copies option), so one job carries them all.
    printer->setCopyCount(std::max(1, choice.copies));
    return printer;
}

void PrinterAccess::setTarget(PrintTargetBackend* backend)
{
    target = backend;
}

void PrinterAccess::setInstalledOverride(std::optional<bool> installed)
{
    installedOverride = installed;
}
