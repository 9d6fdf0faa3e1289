/*
 * Remembers a printer name for each envelope type in the application settings, under keys such as
 * Printers/type3, and picks the printer to use from it.
 */
#include "envelope/ui/ProgramPrinter.h"

#include "platform/AppSettings.h"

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
    // A remembered printer that is not installed is passed over but stays stored, so it is used
    // again once it is back.
    if (!chosen.isEmpty() && QPrinterInfo::availablePrinterNames().contains(chosen))
        return chosen;
    return QPrinterInfo::defaultPrinterName();
}
