#pragma once

#include "1-platform/Desktop.h"
#include "1-platform/FileDialog.h"
#include "1-platform/MessageBox.h"
#include "1-platform/PrinterChooser.h"

#include <QList>
#include <QStringList>
#include <functional>

// Stand-ins for every system dialog: they record what was shown and answer
// from queues the test fills. Installing one replaces the real backend until
// the object goes.
class RecordingMessageBoxes : public MessageBoxBackend
{
public:
    RecordingMessageBoxes();
    ~RecordingMessageBoxes() override;

    MsgAnswer show(QObject* parent, const MessageShown& message) override;

    // Answers for the next questions, in order. Without one, a question is
    // answered Yes and a notice Ok.
    QList<MsgAnswer> answers;
    // Called while a box is "open" (e.g. to look at the windows behind it).
    std::function<void(const MessageShown&)> onShow;
    QList<MessageShown> shown;

    QStringList texts() const;
    MessageShown last() const { return shown.value(shown.size() - 1); }
    void clear() { shown.clear(); }
};

class ScriptedFileDialogs : public FileDialogBackend
{
public:
    ScriptedFileDialogs();
    ~ScriptedFileDialogs() override;
    QString ask(QObject* parent, const FileDialogRequest& request) override;

    QStringList answers; // empty text = cancelled
    QList<FileDialogRequest> requests;
};

class RecordingDesktop : public DesktopBackend
{
public:
    RecordingDesktop();
    ~RecordingDesktop() override;
    bool openUrl(const QString& url) override;
    bool startDetached(const QString& program, const QStringList& arguments) override;

    QStringList urls;
    QList<QStringList> started; // program followed by its arguments
    bool startResult = true;
};

class ScriptedPrinterChooser : public PrinterChooserBackend
{
public:
    ScriptedPrinterChooser();
    ~ScriptedPrinterChooser() override;
    QString choosePrinter(QObject* parent) override;

    QStringList answers;
    int asked = 0;
};
