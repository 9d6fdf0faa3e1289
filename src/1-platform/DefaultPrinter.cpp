#include "1-platform/DefaultPrinter.h"

namespace {
DefaultPrinterBackend* current = nullptr;
}

bool DefaultPrinter::setDefault(const QString& printerName, QString* error)
{
    if (!current) {
        if (error)
            *error = QStringLiteral("没有可用的打印系统");
        return false;
    }
    return current->setDefault(printerName, error);
}

void DefaultPrinter::setBackend(DefaultPrinterBackend* backend)
{
    current = backend;
}

DefaultPrinterBackend* DefaultPrinter::backend()
{
    return current;
}
