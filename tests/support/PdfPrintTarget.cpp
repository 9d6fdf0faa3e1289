#include "support/PdfPrintTarget.h"

#include <QPrinter>

PdfPrintTarget::PdfPrintTarget(QString file) : m_file(std::move(file))
{
    PrinterAccess::setTarget(this);
}

PdfPrintTarget::~PdfPrintTarget()
{
    PrinterAccess::setTarget(nullptr);
}

std::unique_ptr<QPrinter> PdfPrintTarget::printerFor(const PrintChoice& choice)
{
    ++made;
    lastChoice = choice;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(choice.toPdf() ? choice.pdfFile : m_file);
    return printer;
}
