#pragma once

#include <QString>

class QObject;

// The system's printer-choice dialog behind a seam. The backend shows it and
// returns the chosen printer's name, or empty text when cancelled.
class PrinterChooserBackend
{
public:
    virtual ~PrinterChooserBackend() = default;
    virtual QString choosePrinter(QObject* parent) = 0;
};

class PrinterChooser
{
public:
    static QString choosePrinter(QObject* parent);
    static void setBackend(PrinterChooserBackend* backend);
};
