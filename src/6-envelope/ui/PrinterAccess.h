#pragma once

#include "6-envelope/PrintChoice.h"

#include <QStringList>
#include <memory>

class QPrinter;

// What there is to print on: the printer queues and the Qt printer made for a
// print choice. The program's own lists the system's queues and makes the
// chosen queue's printer (the system's default for an empty name) with its
// copies, or PDF output; tests put a target of their own in its place (other
// queues, none, or a PDF file for every queue), as they do the platform's
// backends.
class PrintTargetBackend
{
public:
    virtual ~PrintTargetBackend() = default;
    // The printer queues' names, as the print dialog lists them.
    virtual QStringList queueNames() = 0;
    virtual std::unique_ptr<QPrinter> printerFor(const PrintChoice& choice) = 0;
};

// The printers the envelope form and its print commands print on, through the
// target in place.
namespace PrinterAccess {
// Whether there is a printer queue to print on.
bool anyInstalled();
// The printer queues' names, as the print dialog lists them.
QStringList installedNames();
// The printer a choice prints on.
std::unique_ptr<QPrinter> printerFor(const PrintChoice& choice);
// The program's own printer for a choice, whatever target is in place.
std::unique_ptr<QPrinter> ownPrinterFor(const PrintChoice& choice);
// The system's printer queues, whatever target is in place.
QStringList systemQueueNames();
// The target is not owned; nullptr puts the program's own back.
void setTarget(PrintTargetBackend* target);
PrintTargetBackend* target();
} // namespace PrinterAccess
