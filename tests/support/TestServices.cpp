#include "support/TestServices.h"

RecordingMessageBoxes::RecordingMessageBoxes()
{
    MessageBox::setBackend(this);
}

RecordingMessageBoxes::~RecordingMessageBoxes()
{
    MessageBox::setBackend(nullptr);
}

MsgAnswer RecordingMessageBoxes::show(QObject*, const MessageShown& message)
{
    shown.append(message);
    // Runs before the queue is looked at, so the callback can still add the answer this very box
    // gets.
    if (onShow)
        onShow(message);
    if (!answers.isEmpty())
        return answers.takeFirst();
    switch (message.buttons) {
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel:
        return MsgAnswer::Yes;
    default:
        return MsgAnswer::Ok;
    }
}

QStringList RecordingMessageBoxes::texts() const
{
    QStringList list;
    for (const MessageShown& m : shown)
        list << m.text;
    return list;
}

ScriptedFileDialogs::ScriptedFileDialogs()
{
    FileDialog::setBackend(this);
}

ScriptedFileDialogs::~ScriptedFileDialogs()
{
    FileDialog::setBackend(nullptr);
}

QString ScriptedFileDialogs::ask(QObject*, const FileDialogRequest& request)
{
    requests.append(request);
    // An empty string means cancelled, so a request without a scripted answer counts as cancelled.
    return answers.isEmpty() ? QString() : answers.takeFirst();
}

RecordingDesktop::RecordingDesktop()
{
    Desktop::setBackend(this);
}

RecordingDesktop::~RecordingDesktop()
{
    Desktop::setBackend(nullptr);
}

bool RecordingDesktop::openUrl(const QString& url)
{
    urls.append(url);
    return true;
}

bool RecordingDesktop::startDetached(const QString& program, const QStringList& arguments)
{
    // Recorded whatever startResult says, so a start scripted to fail can be checked too.
    started.append(QStringList{program} + arguments);
    return startResult;
}

ScriptedPrinterChooser::ScriptedPrinterChooser()
{
    PrinterChooser::setBackend(this);
}

ScriptedPrinterChooser::~ScriptedPrinterChooser()
{
    PrinterChooser::setBackend(nullptr);
}

QString ScriptedPrinterChooser::choosePrinter(QObject*)
{
    ++asked;
    return answers.isEmpty() ? QString() : answers.takeFirst();
}
