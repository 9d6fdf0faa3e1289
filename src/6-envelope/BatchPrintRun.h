#pragma once

#include "6-addressbook/BatchQueue.h"
#include "6-envelope/Envelope.h"

#include <QList>
#include <QString>
#include <functional>

class EnvelopeOutput;
class LayoutWorkingCopy;

// Prints the batch queue (批量打印) with one envelope type and one sender, as
// 打印信封 prints a single envelope. Each envelope leaves the queue (and, when asked,
// enters the history as 保存信封 stores it) as soon as it has come out: on a
// printer after its own job, for PDF output when the file is finished. A run
// stopped by cancel, an error or a crash leaves exactly the rest queued.
class BatchPrintRun
{
public:
    struct Sender
    {
        QString typeName; // the envelope type, as the form's type list names it
        QString ownCorp, ownAdd, ownZipCode;
    };
    struct Outcome
    {
        int printed = 0;
        bool cancelled = false;
        bool failed = false;
        QString error;        // the database's or printer's words when failed
        QStringList notSaved; // history refusals, one line each
    };
    // Called before each envelope with how many are done; false cancels.
    using Progress = std::function<bool(int done, int total)>;

    BatchPrintRun(const LayoutWorkingCopy& layout, Sender sender);

    // The envelope of this queued recipient with the run's type and sender:
    // printed, previewed and saved as the form's envelope is.
    Envelope envelopeFor(const BatchQueue::Entry& entry) const;
    // What does not fit on these envelopes, "<recipient>：<item>…" a line.
    QStringList misfits(const QList<BatchQueue::Entry>& entries) const;

    // Each envelope on the output: a job of its own on a printer, a page of
    // one file for PDF output. A failed envelope is reported in the outcome.
    Outcome print(EnvelopeOutput& output, const QList<BatchQueue::Entry>& entries,
                  bool saveToHistory, const Progress& progress = {});
    // What the operator is told afterwards, with how many are still queued:
    // "已打印 3 个信封。…".
    static QString summary(const Outcome& outcome, int stillQueued);

    // Settles a PDF file a killed run left (PdfFileCommit::recover).
    static void recoverUnfinishedPdf();

private:
    bool markPrinted(const QList<BatchQueue::Entry>& entries, bool saveToHistory,
                     Outcome* outcome) const;

    const LayoutWorkingCopy& m_layout;
    Sender m_sender;
};
