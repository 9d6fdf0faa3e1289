#include "1-platform/PrinterChooser.h"

namespace {
PrinterChooserBackend* current = nullptr;
}

QString PrinterChooser::choosePrinter(QObject* parent)
{
    return current ? current->choosePrinter(parent) : QString();
}

void PrinterChooser::setBackend(PrinterChooserBackend* backend)
{
    current = backend;
}
