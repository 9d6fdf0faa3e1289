#pragma once

#include <QString>

// Where one print command sends its envelopes, as the operator chose it in the
// print dialog: a printer with a number of copies, or a PDF file.
struct PrintChoice
{
    enum class Destination
    {
        Printer,
        PdfFile
    };
    Destination destination = Destination::Printer;
    QString printerName; // empty: the system's default printer
    int copies = 1;
    QString pdfFile;
    // Set when the operator chose it in the print dialog: that dialog was the
    // question, so printing asks nothing more.
    bool chosenInDialog = false;

    bool toPdf() const { return destination == Destination::PdfFile; }
};
