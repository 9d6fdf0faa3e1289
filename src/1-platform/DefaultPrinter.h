#pragma once

#include <QString>

// Making a printer the user's default printer, behind a seam so tests can
// check the request without changing the machine's real default.
class DefaultPrinterBackend
{
public:
    virtual ~DefaultPrinterBackend() = default;
    // False (with a reason) when the default could not be stored.
    virtual bool setDefault(const QString& printerName, QString* error) = 0;
};

class DefaultPrinter
{
public:
    // Does nothing and returns false until a backend is installed.
    static bool setDefault(const QString& printerName, QString* error = nullptr);
    static void setBackend(DefaultPrinterBackend* backend);
    static DefaultPrinterBackend* backend();
};
