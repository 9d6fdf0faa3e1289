/*
 * Installs itself as the print-choice backend when built and puts the earlier backend back when
 * destroyed, so nested instances must end in reverse order of creation.
 */
#include "support/ScriptedPrintChoices.h"

ScriptedPrintChoices::ScriptedPrintChoices(std::function<bool(PrintChoice*)> answerWith)
    : answer(std::move(answerWith)), m_replaced(PrintChoiceQuestion::backend())
{
    PrintChoiceQuestion::setBackend(this);
}

ScriptedPrintChoices::~ScriptedPrintChoices()
{
    PrintChoiceQuestion::setBackend(m_replaced);
}

bool ScriptedPrintChoices::ask(QWidget* owner, PrintChoice* choice)
{
    offered.append(*choice);
    lastOwner = owner;
    return !answer || answer(choice);
}
