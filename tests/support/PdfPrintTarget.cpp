/*
 * Two print targets that install themselves on construction and put the previous target back on
 * destruction. Because each remembers only the one it replaced, nested targets must end in reverse
 * order. One sends prints to a PDF file, the other changes only the list of queues.
 */
#include "support/PdfPrintTarget.h"

#include <QPrinter>

PdfPrintTarget::PdfPrintTarget(QString file)
    : queues(InstalledQueues::systemOrStandIn()), m_file(std::move(file)),
      m_replaced(PrinterAccess::target())
{
    PrinterAccess::setTarget(this);
}

PdfPrintTarget::~PdfPrintTarget()
{
    PrinterAccess::setTarget(m_replaced);
}

std::unique_ptr<QPrinter> PdfPrintTarget::printerFor(const PrintChoice& choice)
{
    // Counts and records the request before any printer exists, so a test can check what was asked
    // for.
    ++made;
    lastChoice = choice;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(choice.toPdf() ? choice.pdfFile : m_file);
    return printer;
}

InstalledQueues::InstalledQueues(QStringList names)
    : m_names(std::move(names)), m_replaced(PrinterAccess::target())
{
    PrinterAccess::setTarget(this);
}

InstalledQueues::~InstalledQueues()
{
    PrinterAccess::setTarget(m_replaced);
}

std::unique_ptr<QPrinter> InstalledQueues::printerFor(const PrintChoice& choice)
{
    // Hands the choice on, so only the queue names differ from the program's.
    return PrinterAccess::ownPrinterFor(choice);
}

QStringList InstalledQueues::systemOrStandIn()
{
    const QStringList system = PrinterAccess::systemQueueNames();
    return system.isEmpty() ? QStringList{QStringLiteral("EnvelopePDF")} : system;
}
