#pragma once

#include <QStringList>
#include <optional>

class QPrinter;

// Which printer the envelope form prints on. Normally the system's default
// printer; tests and tools put their own printer (a PDF file) in its place,
// or pretend that no printer is installed.
namespace PrinterAccess {
bool anyInstalled();
// The installed printers' names, as the print dialog lists them.
QStringList installedNames();
// nullptr: print on the default printer.
QPrinter* printerOverride();
void setPrinterOverride(QPrinter* printer);
void setInstalledOverride(std::optional<bool> installed);
} // namespace PrinterAccess
