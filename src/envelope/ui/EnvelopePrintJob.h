#pragma once

#include "envelope/EnvelopeContents.h"

class LayoutWorkingCopy;
class QObject;
class QPrinter;

// The envelope form's print command: the working layout, pending edits
// included, printed through the engine on a Qt printer.
namespace EnvelopePrintJob {
// On the system's default printer.
bool print(const LayoutWorkingCopy& layout, const EnvelopeContents& contents,
           QObject* messageParent = nullptr);
// On the given printer (another queue, or PDF output).
bool print(QPrinter* printer, const LayoutWorkingCopy& layout, const EnvelopeContents& contents,
           QObject* messageParent = nullptr);
} // namespace EnvelopePrintJob
