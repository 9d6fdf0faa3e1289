#pragma once

#include "6-envelope/PrintChoice.h"

#include <QStringList>
#include <memory>
#include <optional>

class QPrinter;

// Where a print choice goes: the Qt printer made for it. The program's own
// makes the chosen queue's printer (the system's default for an empty name)
// with its copies, or PDF output; tests put a target of their own in its
// place, as they do the platform's backends.
class PrintTargetBackend
{
public:
    virtual ~PrintTargetBackend() = default;
    virtual std::unique_ptr<QPrinter> printerFor(const PrintChoice& choice) = 0;
};

// The printers the envelope form and its print commands print on.
namespace PrinterAccess {
// Whether there is anything to print on: an installed queue, or a target put
// in the program's place.
bool anyInstalled();
// The installed printers' names, as the print dialog lists them.
QStringList installedNames();
// The printer a choice prints on, through the target in place.
std::unique_ptr<QPrinter> printerFor(const PrintChoice& choice);
// The program's own printer for a choice, whatever target is in place.
std::unique_ptr<QPrinter> ownPrinterFor(const PrintChoice& choice);
// nullptr puts the program's own back.
void setTarget(PrintTargetBackend* target);
// Pretends that printers are (or are not) installed.
void setInstalledOverride(std::optional<bool> installed);
} // namespace PrinterAccess
