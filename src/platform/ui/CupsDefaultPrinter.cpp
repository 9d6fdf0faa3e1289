#include "platform/ui/CupsDefaultPrinter.h"

#include <QLibrary>
#include <cups/cups.h>

namespace {
// libcups brings Kerberos, TLS and Avahi with it: it is loaded the first time
// a default printer is set, not at every start. The prototypes come from its
// header, so a call cannot go out with the wrong arguments.
struct CupsCalls
{
    decltype(&::cupsGetDests) getDests = nullptr;
    decltype(&::cupsGetDest) getDest = nullptr;
    decltype(&::cupsAddDest) addDest = nullptr;
    decltype(&::cupsSetDefaultDest) setDefaultDest = nullptr;
    decltype(&::cupsSetDests2) setDests2 = nullptr;
    decltype(&::cupsFreeDests) freeDests = nullptr;

    bool complete() const
    {
        return getDests && getDest && addDest && setDefaultDest && setDests2 && freeDests;
    }
};

template <typename Call> void resolve(QLibrary& library, const char* name, Call& call)
{
    call = reinterpret_cast<Call>(library.resolve(name));
}

// Empty calls (complete() false) when libcups cannot be loaded.
const CupsCalls& cups(QString* loadError)
{
    static QString problem;
    static const CupsCalls calls = [] {
        QLibrary library(QStringLiteral("cups"), 2);
        CupsCalls c;
        if (!library.load()) {
            problem = library.errorString();
            return c;
        }
        resolve(library, "cupsGetDests", c.getDests);
        resolve(library, "cupsGetDest", c.getDest);
        resolve(library, "cupsAddDest", c.addDest);
        resolve(library, "cupsSetDefaultDest", c.setDefaultDest);
        resolve(library, "cupsSetDests2", c.setDests2);
        resolve(library, "cupsFreeDests", c.freeDests);
        if (!c.complete())
            problem = library.errorString();
        return c; // the library stays loaded for the rest of the run
    }();
    *loadError = problem;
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
    if (!c.complete()) {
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
