/*
 * Packs a box's text, caption, icon and buttons into a MessageShown, passes it to the current
 * backend and returns the answer, which the question helpers reduce to true for Yes. Without an
 * installed backend the box is only logged and gets a fixed answer, so callers never have to check
 * for one.
 */
#include "1-platform/MessageBox.h"

#include <QDebug>

namespace {
// Answers No wherever there is a No button, whatever defaultAnswer says, and Ok for the other
// button sets.
class LoggingBackend : public MessageBoxBackend
{
public:
    MsgAnswer show(QObject*, const MessageShown& m) override
    {
        qWarning().noquote() << m.caption << ':' << m.text;
        return m.buttons == MsgButtons::YesNo || m.buttons == MsgButtons::YesNoCancel
                   ? MsgAnswer::No
                   : MsgAnswer::Ok;
    }
};

LoggingBackend loggingBackend;
// Null stands for loggingBackend; backend() makes that choice at each call.
MessageBoxBackend* messageBoxBackend = nullptr;
} // namespace

MsgAnswer MessageBox::show(QObject* parent, const QString& text, const QString& caption,
                           MsgIcon icon, MsgButtons buttons)
{
    MessageShown m;
    m.text = text;
    m.caption = caption;
    m.icon = icon;
    m.buttons = buttons;
    return backend()->show(parent, m);
}

void MessageBox::information(QObject* parent, const QString& text, const QString& caption)
{
    show(parent, text, caption, MsgIcon::Information, MsgButtons::Ok);
}

void MessageBox::error(QObject* parent, const QString& text, const QString& caption)
{
    show(parent, text, caption, MsgIcon::Information, MsgButtons::Ok);
}

bool MessageBox::question(QObject* parent, const QString& text, const QString& caption)
{
    return show(parent, text, caption, MsgIcon::Question, MsgButtons::YesNo) == MsgAnswer::Yes;
}

bool MessageBox::questionDefaultNo(QObject* parent, const QString& text, const QString& caption,
                                   MsgIcon icon)
{
    // Built by hand because the overload with separate arguments leaves defaultAnswer at Yes.
    MessageShown m;
    m.text = text;
    m.caption = caption;
    m.icon = icon;
    m.buttons = MsgButtons::YesNo;
    m.defaultAnswer = MsgAnswer::No;
    return show(parent, m) == MsgAnswer::Yes;
}

MsgAnswer MessageBox::show(QObject* parent, const MessageShown& message)
{
    return backend()->show(parent, message);
}

void MessageBox::setBackend(MessageBoxBackend* backend)
{
    messageBoxBackend = backend;
}

MessageBoxBackend* MessageBox::backend()
{
    return messageBoxBackend ? messageBoxBackend : &loggingBackend;
}
