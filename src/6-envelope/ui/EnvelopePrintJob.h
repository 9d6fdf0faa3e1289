#pragma once

#include "6-envelope/EnvelopeContents.h"
#include "6-envelope/PrintChoice.h"

#include <memory>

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
// Where the operator chose in the print dialog: a printer with its copies, or
// a PDF file.
bool print(const PrintChoice& choice, const LayoutWorkingCopy& layout,
           const EnvelopeContents& contents, QObject* messageParent = nullptr);
// The Qt printer a choice prints on (the system's default printer for an
// empty printer name).
std::unique_ptr<QPrinter> printerFor(const PrintChoice& choice);
// The job's title in the queue: "信封 – <recipient's name>".
QString title(const EnvelopeContents& contents);
// Draws the envelope on a preview's printer, over the type's picture at true
// size: the same engine and surface as print().
bool preview(QPrinter* printer, const LayoutWorkingCopy& layout, const EnvelopeContents& contents,
             const QImage& picture, QObject* messageParent = nullptr);

// The calibration sheet (打印校准页) of the working layout's type, pending
// edits included, through the same engine and surface as its envelopes: on
// the type's printer, on the given printer, or on a preview's printer over
// the type's picture. The queue shows it as "校准页 – <type>".
bool printCalibrationSheet(const LayoutWorkingCopy& layout, const QString& typeName,
                           QObject* messageParent = nullptr);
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
    bool print(const EnvelopeContents& contents, QString* error = nullptr);
    // Ends the one document; false when the file could not be finished.
    bool finish();

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};
} // namespace EnvelopePrintJob
