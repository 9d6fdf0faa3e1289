#pragma once

#include "6-envelope/ui/PrinterAccess.h"

#include <QString>

// Puts a PDF file in the place of every printer queue while it lives: what
// would go to a queue goes to file() (set it before each print); a PDF file
// chosen in the print dialog stays that file. Installed through
// PrinterAccess::setTarget, as the platform backends are.
class PdfPrintTarget : public PrintTargetBackend
{
public:
    explicit PdfPrintTarget(QString file = QString());
    ~PdfPrintTarget() override;
    PdfPrintTarget(const PdfPrintTarget&) = delete;
    PdfPrintTarget& operator=(const PdfPrintTarget&) = delete;

    QString file() const { return m_file; }
    void setFile(const QString& file) { m_file = file; }
    std::unique_ptr<QPrinter> printerFor(const PrintChoice& choice) override;

    int made = 0; // printers asked for
    PrintChoice lastChoice;

private:
    QString m_file;
};
