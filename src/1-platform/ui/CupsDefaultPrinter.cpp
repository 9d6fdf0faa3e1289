#include "1-platform/ui/CupsDefaultPrinter.h"

#include "1-platform/OnDemandLibrary.h"

#include <cups/cups.h>

namespace {
// libcups brings Kerberos, TLS and Avahi with it: loaded the first time a
// default printer is set.
struct CupsCalls
{
    decltype(&::cupsGetDests) getDests = nullptr;
    decltype(&::cupsGetDest) getDest = nullptr;
    decltype(&::cupsAddDest) addDest = nullptr;
    decltype(&::cupsSetDefaultDest) setDefaultDest = nullptr;
    decltype(&::cupsSetDests2) setDests2 = nullptr;
    decltype(&::cupsFreeDests) freeDests = nullptr;
    bool complete = false;
};

// Incomplete calls, with the reason in loadError, when libcups cannot be loaded.
const CupsCalls& cups(QString* loadError)
{
    static OnDemandLibrary library(QStringLiteral("cups"), 2);
    static const CupsCalls calls = [] {
        CupsCalls c;
        c.complete = library.load() && library.resolve("cupsGetDests", c.getDests) &&
                     library.resolve("cupsGetDest", c.getDest) &&
                     library.resolve("cupsAddDest", c.addDest) &&
                     library.resolve("cupsSetDefaultDest", c.setDefaultDest) &&
                     library.resolve("cupsSetDests2", c.setDests2) &&
                     library.resolve("cupsFreeDests", c.freeDests);
        return c;
    }();
    *loadError = library.problem();
    return calls;
}
} // namespace

bool CupsDefaultPrinter::setDefault(const QString& printerName, QString* error)
{
    if (printerName.isEmpty()) {
        if (error)
            *error = QStringLiteral("没有选择打印机");
        return false;
    }
    QString loadError;
    const CupsCalls& c = cups(&loadError);
    if (!c.complete) {
        if (error)
            *error = QStringLiteral("无法把打印机设为默认打印机：") + printerName +
                     QStringLiteral("（无法载入 CUPS 库：") + loadError + QStringLiteral("）");
        return false;
    }
    // A name may carry an instance after a slash ("office/duplex").
    const QString name = printerName.section(QLatin1Char('/'), 0, 0);
    const QString instance = printerName.section(QLatin1Char('/'), 1);
    const QByteArray n = name.toUtf8(), i = instance.toUtf8();
    const char* inst = i.isEmpty() ? nullptr : i.constData();

    cups_dest_t* dests = nullptr;
    int count = c.getDests(&dests);
    // A printer the server does not list (yet) is still recorded.
    if (!c.getDest(n.constData(), inst, count, dests))
        count = c.addDest(n.constData(), inst, count, &dests);
    c.setDefaultDest(n.constData(), inst, count, dests);
    cups_dest_t* chosen = c.getDest(n.constData(), inst, count, dests);
    // Written to the user's lpoptions (the server root's when running as root).
    const bool ok =
        chosen && chosen->is_default && c.setDests2(CUPS_HTTP_DEFAULT, count, dests) == 0;
    c.freeDests(count, dests);
    if (!ok && error)
        *error = QStringLiteral("无法把打印机设为默认打印机：") + printerName;
    return ok;
}
