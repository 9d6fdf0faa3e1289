/*
 * Decides which rows a list command takes. choose is the whole path: needsAsking filters out the
 * cases without a real choice, ask shows the question, and the answer picks one of the two lists
 * passed in.
 */
#include "4-widgets/SelectionScope.h"

#include "1-platform/MessageBox.h"

#include <QWidget>

bool SelectionScope::needsAsking(int selected, int shown)
{
    return selected > 0 && selected < shown;
}

SelectionScope::Scope SelectionScope::ask(QWidget* parent, const Texts& texts,
                                          const QString& caption, int selected, int shown)
{
    MessageShown m{texts.question.arg(selected).arg(shown), caption, MsgIcon::Question,
                   MsgButtons::YesNoCancel};
    m.yesText = texts.selectedButton.arg(selected);
    // arg fills the lowest marker present, so a text with only %2 takes this single value.
    m.noText = texts.allButton.arg(shown);
    m.defaultAnswer = MsgAnswer::Yes; // what the operator selected
    switch (MessageBox::show(parent, m)) {
    case MsgAnswer::Yes:
        return Scope::Selected;
    case MsgAnswer::No:
        return Scope::All;
    // Any answer other than Yes or No cancels.
    default:
        return Scope::Cancelled;
    }
}

QList<int> SelectionScope::choose(QWidget* parent, const Texts& texts, const QString& caption,
                                  const QList<int>& selected, const QList<int>& shown)
{
    // No selection means the whole list.
    if (!needsAsking(int(selected.size()), int(shown.size())))
        return selected.isEmpty() ? shown : selected;
    switch (ask(parent, texts, caption, int(selected.size()), int(shown.size()))) {
    case Scope::Selected:
        return selected;
    case Scope::All:
        return shown;
    case Scope::Cancelled:
        break;
    }
    // An empty list also comes back when no rows are shown, so callers treat it as nothing to do.
    return {};
}
