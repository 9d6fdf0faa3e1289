/*
 * Forwards to the installed backend; without one the result is empty text, just as for a cancelled
 * dialog.
 */
#include "1-platform/PrinterChooser.h"

namespace {
PrinterChooserBackend* printerChooserBackend = nullptr;
}

QString PrinterChooser::choosePrinter(QObject* parent)
{
    return printerChooserBackend ? printerChooserBackend->choosePrinter(parent) : QString();
}

void PrinterChooser::setBackend(PrinterChooserBackend* backend)
{
    printerChooserBackend = backend;
}
