/*
 * Routes the question of where to print to a replaceable backend, held in a file-wide pointer that
 * ask consults on each call.
 */
#include "6-envelope/ui/PrintChoiceQuestion.h"

#include "6-envelope/ui/FrmPrintChoice.h"
#include "6-envelope/ui/PrinterAccess.h"

namespace {
class PrintDialog : public PrintChoiceBackend
{
public:
    bool ask(QWidget* owner, PrintChoice* choice) override
    {
        // The dialog gets the choice as a start value, and *choice is written only after
        // acceptance, so cancelling leaves it unchanged.
        FrmPrintChoice dialog(*choice, PrinterAccess::installedNames(), owner);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        *choice = dialog.choice();
        return true;
    }
};

PrintDialog printDialog;
PrintChoiceBackend* printChoiceBackend = nullptr;
} // namespace

bool PrintChoiceQuestion::ask(QWidget* owner, PrintChoice* choice)
{
    // With no backend this returns true and leaves *choice as offered.
    return !printChoiceBackend || printChoiceBackend->ask(owner, choice);
}

void PrintChoiceQuestion::setBackend(PrintChoiceBackend* backend)
{
    printChoiceBackend = backend;
}

PrintChoiceBackend* PrintChoiceQuestion::backend()
{
    return printChoiceBackend;
}

PrintChoiceBackend* PrintChoiceQuestion::dialog()
{
    return &printDialog;
}
