#include "platform/ui/CupsDefaultPrinter.h"

#include <cups/cups.h>

bool CupsDefaultPrinter::setDefault(const QString& printerName, QString* error)
{
    if (printerName.isEmpty()) {
        if (error)
            *error = QStringLiteral("没有选择打印机");
        return false;
    }
    // A name may carry an instance after a slash ("office/duplex").
    const QString name = printerName.section(QLatin1Char('/'), 0, 0);
    const QString instance = printerName.section(QLatin1Char('/'), 1);
    const QByteArray n = name.toUtf8(), i = instance.toUtf8();
    const char* inst = i.isEmpty() ? nullptr : i.constData();

    cups_dest_t* dests = nullptr;
    int count = cupsGetDests(&dests);
    // A printer the server does not list (yet) is still recorded.
    if (!cupsGetDest(n.constData(), inst, count, dests))
        count = cupsAddDest(n.constData(), inst, count, &dests);
    cupsSetDefaultDest(n.constData(), inst, count, dests);
    cups_dest_t* chosen = cupsGetDest(n.constData(), inst, count, dests);
    // Written to the user's lpoptions (the server root's when running as root).
    const bool ok =
        chosen && chosen->is_default && cupsSetDests2(CUPS_HTTP_DEFAULT, count, dests) == 0;
    cupsFreeDests(count, dests);
    if (!ok && error)
        *error = QStringLiteral("无法把打印机设为默认打印机：") + printerName;
    return ok;
}
