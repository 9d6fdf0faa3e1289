#pragma once

#include "1-platform/DefaultPrinter.h"

// The user's CUPS default destination: the chosen printer is marked default
// among the user's destinations and written to the user's lpoptions (the
// server's lpoptions when running as root), which QPrinterInfo and every
// other CUPS program then take as the default printer.
class CupsDefaultPrinter : public DefaultPrinterBackend
{
public:
    bool setDefault(const QString& printerName, QString* error) override;
};
