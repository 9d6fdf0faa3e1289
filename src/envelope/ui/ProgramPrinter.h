#pragma once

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
} // namespace ProgramPrinter
