/*
 * Passes the request to the installed backend, or fails with a reason when there is none; error
 * may be null in that case. The backend is not owned here, so it must stay alive until it is
 * replaced or set to null.
 */
#include "1-platform/DefaultPrinter.h"

namespace {
DefaultPrinterBackend* defaultPrinterBackend = nullptr;
}

bool DefaultPrinter::setDefault(const QString& printerName, QString* error)
{
    if (!defaultPrinterBackend) {
        if (error)
            *error = QStringLiteral("没有可用的打印系统");
        return false;
    }
    return defaultPrinterBackend->setDefault(printerName, error);
}

void DefaultPrinter::setBackend(DefaultPrinterBackend* backend)
{
    defaultPrinterBackend = backend;
}

DefaultPrinterBackend* DefaultPrinter::backend()
{
    return defaultPrinterBackend;
}
