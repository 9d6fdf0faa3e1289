/*
 * Remembers a printer name per envelope type in the settings and builds the first offer of the
 * print dialog from it. initialChoice reads through forType before a print, and keep stores the
 * result afterwards.
 */
#include "6-envelope/ui/ProgramPrinter.h"

#include "1-platform/AppSettings.h"

#include <QPrinterInfo>

namespace {
QString key(int postId)
{
    return QStringLiteral("Printers/type%1").arg(postId);
}
} // namespace

QString ProgramPrinter::remembered(int postId)
{
    return AppSettings::value(key(postId), QString());
}

void ProgramPrinter::remember(int postId, const QString& printer)
{
    AppSettings::setValue(key(postId), printer);
}

QString ProgramPrinter::forType(int postId)
{
    const QString chosen = remembered(postId);
    // A remembered queue that is gone is passed over but not erased, so it is used again once it
    // returns.
    if (!chosen.isEmpty() && QPrinterInfo::availablePrinterNames().contains(chosen))
        return chosen;
    return QPrinterInfo::defaultPrinterName();
}

PrintChoice ProgramPrinter::initialChoice(int postId, bool printerInstalled)
{
    PrintChoice choice;
    choice.printerName = forType(postId);
    choice.destination =
        printerInstalled ? PrintChoice::Destination::Printer : PrintChoice::Destination::PdfFile;
    return choice;
}

void ProgramPrinter::keep(int postId, const PrintChoice& choice)
{
    // An empty name stands for no particular queue and must not overwrite a remembered one.
    if (!choice.toPdf() && !choice.printerName.isEmpty())
        remember(postId, choice.printerName);
}
