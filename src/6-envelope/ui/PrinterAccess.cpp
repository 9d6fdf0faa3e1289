#include "6-envelope/ui/PrinterAccess.h"

#include <QPrinterInfo>

namespace {
QPrinter* overridePrinter = nullptr;
std::optional<bool> installedOverride;
} // namespace

bool PrinterAccess::anyInstalled()
{
    if (installedOverride)
        return *installedOverride;
    return overridePrinter || !QPrinterInfo::availablePrinterNames().isEmpty();
}

QStringList PrinterAccess::installedNames()
{
    if (installedOverride && !*installedOverride)
        return {};
    return QPrinterInfo::availablePrinterNames();
}

QPrinter* PrinterAccess::printerOverride()
{
    return overridePrinter;
}

void PrinterAccess::setPrinterOverride(QPrinter* printer)
{
    overridePrinter = printer;
}

void PrinterAccess::setInstalledOverride(std::optional<bool> installed)
{
    installedOverride = installed;
}
