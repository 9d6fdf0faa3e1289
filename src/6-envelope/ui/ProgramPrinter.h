#pragma once

#include "6-envelope/PrintChoice.h"

#include <QString>

// The printer this program prints each envelope type on, kept in its own
// settings file: choosing one never changes the system's default printer,
// which other programs use.
namespace ProgramPrinter {
// The printer chosen for the type, when it is still installed; else the
// system's default printer (empty when there is none).
QString forType(int postId);
// The name remembered for the type, installed or not; empty when none.
QString remembered(int postId);
void remember(int postId, const QString& printer);

// What the print dialog offers first for the type: its printer, one copy; PDF
// output when no printer is installed.
PrintChoice initialChoice(int postId, bool printerInstalled);
// Keeps the printer of a choice for the type (a PDF file leaves it as it was).
void keep(int postId, const PrintChoice& choice);
} // namespace ProgramPrinter
