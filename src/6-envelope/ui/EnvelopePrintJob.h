#pragma once

#include "6-envelope/Envelope.h"
#include "6-envelope/PrintChoice.h"

#include <memory>

class LayoutWorkingCopy;
class QObject;
class QImage;
class QPrinter;
class QString;

// An envelope printed with a layout (the form's working one, pending edits
// included) through the engine on a Qt printer. What is printed is always
// EnvelopePrintout::contentsOf(envelope, layout items), titled
// EnvelopePrintout::jobTitle(envelope).
namespace EnvelopePrintJob {
// On the given printer (another queue, or PDF output).
bool print(QPrinter* printer, const LayoutWorkingCopy& layout, const Envelope& envelope,
           QObject* messageParent = nullptr);
// Where the operator chose in the print dialog: a printer with its copies, or
// a PDF file (PrinterAccess::printerFor).
bool print(const PrintChoice& choice, const LayoutWorkingCopy& layout, const Envelope& envelope,
           QObject* messageParent = nullptr);
// Draws the envelope on a preview's printer, over the type's picture at true
// size: the same engine, surface and contents as print(), with every item that
// does not fit framed and hatched on the page (ItemFit::marks).
bool preview(QPrinter* printer, const LayoutWorkingCopy& layout, const Envelope& envelope,
             const QImage& picture, QObject* messageParent = nullptr);

// The calibration sheet (打印校准页) of the working layout's type, pending
// edits included, through the same engine and surface as its envelopes: on
// the given printer (the print dialog's choice), or on a preview's printer
// over the type's picture. The queue shows it as "校准页 – <type>".
bool printCalibrationSheet(QPrinter* printer, const LayoutWorkingCopy& layout,
                           const QString& typeName, QObject* messageParent = nullptr);
bool previewCalibrationSheet(QPrinter* printer, const LayoutWorkingCopy& layout,
                             const QString& typeName, const QImage& picture,
                             QObject* messageParent = nullptr);
QString calibrationTitle(const QString& typeName);

// Many envelopes through the same engine and surface as one print command
// each. On a printer every envelope is a job of its own, so a job that came
// out is never in a later one; for PDF output (oneDocument) every envelope is
// a page of one file, finished by finish().
class Batch
{
public:
    Batch(QPrinter* printer, const LayoutWorkingCopy& layout, bool oneDocument);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

    // False with the operator's words in *error when the envelope failed.
    bool print(const Envelope& envelope, QString* error = nullptr);
    // Ends the one document; false when the file could not be finished.
    bool finish();

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};
} // namespace EnvelopePrintJob
