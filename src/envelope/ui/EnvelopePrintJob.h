#pragma once

#include "envelope/EnvelopeContents.h"

class LayoutWorkingCopy;
class QObject;
class QImage;
class QPrinter;
class QString;

// The envelope form's print command: the working layout, pending edits
// included, printed through the engine on a Qt printer.
namespace EnvelopePrintJob {
// On the printer the program keeps for the envelope's type (see ProgramPrinter).
bool print(const LayoutWorkingCopy& layout, const EnvelopeContents& contents,
           QObject* messageParent = nullptr);
// On the given printer (another queue, or PDF output).
bool print(QPrinter* printer, const LayoutWorkingCopy& layout, const EnvelopeContents& contents,
           QObject* messageParent = nullptr);
// The job's title in the queue: "信封 – <recipient's name>".
QString title(const EnvelopeContents& contents);
// Draws the envelope on a preview's printer, over the type's picture at true
// size: the same engine and surface as print().
bool preview(QPrinter* printer, const LayoutWorkingCopy& layout, const EnvelopeContents& contents,
             const QImage& picture, QObject* messageParent = nullptr);
} // namespace EnvelopePrintJob
