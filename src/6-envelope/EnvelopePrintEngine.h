#pragma once

#include "3-components/Distance.h"
#include "6-envelope/CalibrationSheet.h"
#include "6-envelope/EnvelopeContents.h"
#include "6-envelope/LayoutItem.h"
#include "6-envelope/PrintLayout.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class PaperSpooler;
class PrintSurface;
class RecordingPrintSurface;

// Prints one envelope: the layout's printable items with their contents, at
// their millimetre positions, on paper of the envelope's size.
class EnvelopePrintEngine
{
public:
    static constexpr float kTwipsPerMm = float(Distance::kTwipsPerMm);
    static constexpr float kTwipsPerPixel = float(Distance::kTwipsPerPixel);
    static_assert(kTwipsPerMm == 56.7f,
                  "the engine computes in float as the layouts were measured");

    // The spooler may be null (no paper form is selected then). osFamily is
    // that of PaperForms::GetOsFamily.
    EnvelopePrintEngine(PrintSurface& surface, PaperSpooler* spooler, QString osFamily);

    // Returns false when the job failed, with the words for the operator
    // ("打印机连接错误") in *error: whoever started the job shows them. The
    // printer's page size, orientation and font are put back either way.
    bool PrintEnvelope(const PrintLayout& page, const QList<LayoutItem>& items,
                       const EnvelopeContents& contents, QString* error = nullptr);

    // Prints the type's calibration sheet (打印校准页), each of its pages on
    // the envelope's paper and feed direction, as an envelope of the type
    // would print.
    bool PrintCalibrationSheet(const PrintLayout& page, const CalibrationSheet& sheet,
                               QString* error = nullptr);

    // Lays the envelope out without printing: false when an item would be
    // refused (unknown control, bad font size). The lines go
    // to `into` when given, in twips from the envelope's corner.
    bool layOut(const PrintLayout& page, const QList<LayoutItem>& items,
                const EnvelopeContents& contents, RecordingPrintSurface* into = nullptr);

    // Prints text at the current position, a new line after every wrapLength
    // characters, each line starting at the x of the first.
    void PrintWrapped(const QString& text, double wrapLength);

    // How PrintWrapped cuts a text into lines (UTF-16 code units, never
    // cutting a surrogate pair; a wrap length below 1 gives an empty first
    // line, then one character a line).
    static QStringList wrapLines(const QString& text, double wrapLength);
    // "####0": the code as a whole number without leading zeros.
    static QString formatCode(double money);

    static QString failureMessage(); // "打印机连接错误"

private:
    void drawSheetPage(const CalibrationSheet::Page& page);
    // One sheet on the envelope's paper and feed direction: draw() fills it;
    // the printer's settings are given back afterwards either way.
    bool printSheet(const PrintLayout& page, const std::function<bool()>& draw, QString* error);
    bool printItems(const PrintLayout& page, const QList<LayoutItem>& items,
                    const EnvelopeContents& contents);
    // fitted: the size and wrap the item prints with (see ItemFit).
    bool printItem(const PrintLayout& page, const LayoutItem& item, const ControlContent& content,
                   double fontSize, double wrap);
    void printPostalCode(const PrintLayout& page, const LayoutItem& item,
                         const PostalCodeContent& code);

    PrintSurface& m_surface;
    PaperSpooler* m_spooler;
    QString m_osFamily;
};
