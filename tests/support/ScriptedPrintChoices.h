#pragma once

#include "6-envelope/ui/PrintChoiceQuestion.h"

#include <QList>
#include <functional>

// Answers "where to print" in the print dialog's place while it lives: records
// each offered choice and answers through `answer` (which edits the choice and
// returns false to cancel); without one, the offered choice is taken. The
// backend it replaced comes back when it goes.
class ScriptedPrintChoices : public PrintChoiceBackend
{
public:
    explicit ScriptedPrintChoices(std::function<bool(PrintChoice*)> answer = {});
    ~ScriptedPrintChoices() override;
    ScriptedPrintChoices(const ScriptedPrintChoices&) = delete;
    ScriptedPrintChoices& operator=(const ScriptedPrintChoices&) = delete;

    bool ask(QWidget* owner, PrintChoice* choice) override;

    std::function<bool(PrintChoice*)> answer;
    QList<PrintChoice> offered;
    QWidget* lastOwner = nullptr;

private:
    PrintChoiceBackend* m_replaced;
};

// The program's print dialog (FrmPrintChoice) asks while it lives, as in the
// program; a test works it with whenModal.
class PrintDialogInPlace
{
public:
    PrintDialogInPlace() : m_replaced(PrintChoiceQuestion::backend())
    {
        PrintChoiceQuestion::setBackend(PrintChoiceQuestion::dialog());
    }
    ~PrintDialogInPlace() { PrintChoiceQuestion::setBackend(m_replaced); }
    PrintDialogInPlace(const PrintDialogInPlace&) = delete;
    PrintDialogInPlace& operator=(const PrintDialogInPlace&) = delete;

private:
    PrintChoiceBackend* m_replaced;
};
