/*
 * Prints the entries of a batch queue on one envelope layout and takes the printed ones off the
 * queue. print() turns an entry into an envelope through envelopeFor(), hands it to an
 * EnvelopePrintJob::Batch and then calls markPrinted(), which writes the history and removes the
 * queue rows in one transaction. With separate jobs this happens after each envelope; with one PDF
 * document it happens once, after the file is finished. An entry therefore stays queued until its
 * print has succeeded, and a stopped run leaves the rest waiting.
 */
#include "6-envelope/ui/BatchPrintRun.h"

#include "2-db/Transaction.h"
#include "6-envelope/EnvelopePrintEngine.h"
#include "6-envelope/EnvelopePrintout.h"
#include "6-envelope/EnvelopeSaver.h"
#include "6-envelope/ItemFit.h"
#include "6-envelope/LayoutWorkingCopy.h"
#include "6-envelope/ui/EnvelopePrintJob.h"

#include <QPrinter>

BatchPrintRun::BatchPrintRun(const LayoutWorkingCopy& layout, Sender sender)
    : m_layout(layout), m_sender(std::move(sender))
{
}

Envelope BatchPrintRun::envelopeFor(const BatchQueue::Entry& e) const
{
    Envelope envelope;
    envelope.postId = m_layout.page().postId;
    envelope.typeName = m_sender.typeName;
    envelope.sender = {m_sender.ownCorp, m_sender.ownAdd, m_sender.ownZipCode};
    envelope.recipient = {e.name, e.organisation, e.address, e.postalCode, e.phone};
    return envelope;
}

QStringList BatchPrintRun::misfits(const QList<BatchQueue::Entry>& entries) const
{
    // One line for each problem, so an entry with two problems appears twice. The plan is made
    // anew for each entry, since the contents decide what fits.
    QStringList lines;
    for (const BatchQueue::Entry& e : entries) {
        const EnvelopeContents contents =
            EnvelopePrintout::contentsOf(envelopeFor(e), m_layout.items());
        for (const QString& problem :
             ItemFit::plan(m_layout.page(), m_layout.items(), contents).problems())
            lines << e.name + QStringLiteral("：") + problem;
    }
    return lines;
}

bool BatchPrintRun::markPrinted(const QList<BatchQueue::Entry>& entries, bool saveToHistory,
                                Outcome* outcome) const
{
    QStringList refusals;
    QString error;
    const bool ok = Transaction::run(
        [&](QString* failure) {
            QList<qint64> ids;
            for (const BatchQueue::Entry& e : entries) {
                // Listed for removal before the history is considered, as the row leaves the queue
                // whether or not a history is kept.
                ids.append(e.rowId);
                if (!saveToHistory)
                    continue;
                const EnvelopeSaver::Outcome saved = EnvelopeSaver::save(envelopeFor(e).fields());
                // A refused history row does not put a printed envelope back.
                if (!saved.saved)
                    refusals << e.name + QStringLiteral("：") + saved.message.text;
            }
            return BatchQueue::removeWithinTransaction(ids, failure);
        },
        &error);
    if (!ok) {
        outcome->failed = true;
        outcome->error = error;
        return false;
    }
    outcome->notSaved << refusals;
    return true;
}

BatchPrintRun::Outcome BatchPrintRun::print(QPrinter* printer,
                                            const QList<BatchQueue::Entry>& entries,
                                            bool saveToHistory, const Progress& progress,
                                            QObject* /*messageParent*/, Jobs jobs)
{
    Outcome outcome;
    // With Jobs::ByOutput a PDF printer gets the envelopes as pages of one document, because
    // separate jobs would each start the same output file again.
    const bool oneDocument =
        jobs == Jobs::ByOutput && printer->outputFormat() == QPrinter::PdfFormat;
    EnvelopePrintJob::Batch job(printer, m_layout, oneDocument);
    QList<BatchQueue::Entry> onPages;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // Asked before each envelope: with 5 entries, a refusal at i = 3 leaves 3 printed and 2
        // still queued.
        if (progress && !progress(int(i), int(entries.size()))) {
            outcome.cancelled = true;
            break;
        }
        QString error;
        if (!job.print(envelopeFor(entries[i]), &error)) {
            // Told once, in the run's summary.
            outcome.failed = true;
            outcome.error = error.isEmpty() ? EnvelopePrintEngine::failureMessage() : error;
            break;
        }
        if (oneDocument) {
            onPages.append(entries[i]);
        } else {
            // Marked one by one, so a failure later in the run cannot bring an envelope already
            // printed back to the queue.
            if (!markPrinted({entries[i]}, saveToHistory, &outcome))
                return outcome;
            ++outcome.printed;
        }
    }
    if (oneDocument && !onPages.isEmpty()) {
        // The file holds the pages printed so far, cancelled or not.
        if (!job.finish()) {
            outcome.failed = true;
            outcome.error = QStringLiteral("PDF 文件没有写完。");
            return outcome;
        }
        if (!markPrinted(onPages, saveToHistory, &outcome))
            return outcome;
        outcome.printed = int(onPages.size());
    }
    // The closing call reports the full count; its answer no longer matters.
    if (progress && !outcome.cancelled && !outcome.failed)
        progress(int(entries.size()), int(entries.size()));
    return outcome;
}
