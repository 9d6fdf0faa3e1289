/*
 * Prints queued envelopes through an EnvelopeOutput and takes them off the queue once they are
 * out. print() builds each envelope with envelopeFor(), sends it to the output and settles it with
 * markPrinted(), which saves history and removes queue rows in one transaction. On a printer that
 * happens after each envelope; for a single PDF it waits until the part file is finished, and
 * publish() comes last. Results gather in one Outcome, which summary() turns into the operator's
 * text.
 */
#include "6-envelope/BatchPrintRun.h"

#include "2-db/Transaction.h"
#include "6-envelope/EnvelopeOutput.h"
#include "6-envelope/EnvelopePrintEngine.h"
#include "6-envelope/EnvelopePrintout.h"
#include "6-envelope/EnvelopeSaver.h"
#include "6-envelope/ItemFit.h"
#include "6-envelope/LayoutWorkingCopy.h"
#include "6-envelope/PdfFileCommit.h"

#include <QScopeGuard>
#include <QSet>
#include <optional>

// The layout is kept by reference, so it must outlive this object; the sender is held by value.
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

// Settles envelopes that have already come out: with saveToHistory each is saved first, then their
// rows are removed in one call. On a database failure it fills the outcome's error and returns
// false, and print() stops there.
bool BatchPrintRun::markPrinted(const QList<BatchQueue::Entry>& entries, bool saveToHistory,
                                Outcome* outcome) const
{
    // Refusals wait here until the transaction has succeeded, so a failed one adds none to the
    // outcome.
    QStringList refusals;
    QString error;
    const bool ok = Transaction::run(
        [&](QString* failure) {
            QList<qint64> ids;
            for (const BatchQueue::Entry& e : entries) {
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

void BatchPrintRun::recoverUnfinishedPdf()
{
    // The return value says whether the queue could be read, anyQueued whether one of the file's
    // rows is still in it. Keeping them apart stops a database error from passing as "nothing
    // queued".
    PdfFileCommit::recover([](const QList<qint64>& rowIds, bool* anyQueued) {
        QList<BatchQueue::Entry> queued;
        if (!BatchQueue::list(&queued))
            return false;
        const QSet<qint64> ids(rowIds.cbegin(), rowIds.cend());
        *anyQueued = std::any_of(queued.cbegin(), queued.cend(),
                                 [&](const BatchQueue::Entry& e) { return ids.contains(e.rowId); });
        return true;
    });
}

namespace {
QList<qint64> rowIdsOf(const QList<BatchQueue::Entry>& entries)
{
    QList<qint64> ids;
    for (const BatchQueue::Entry& e : entries)
        ids << e.rowId;
    return ids;
}
} // namespace

BatchPrintRun::Outcome BatchPrintRun::print(EnvelopeOutput& output,
                                            const QList<BatchQueue::Entry>& entries,
                                            bool saveToHistory, const Progress& progress)
{
    Outcome outcome;
    const bool oneDocument = output.isOneDocument();
    // One PDF file appears whole, with its envelopes done, or not at all.
    std::optional<PdfFileCommit> pdf;
    const QString target = output.fileName();
    if (oneDocument) {
        recoverUnfinishedPdf();
        pdf.emplace(target, rowIdsOf(entries));
        if (pdf->partPath().isEmpty()) {
            outcome.failed = true;
            outcome.error = pdf->error();
            return outcome;
        }
        output.setFileName(pdf->partPath());
    }
    // Puts the target name back on every later return, errors included, so the caller's output
    // does not keep the part path.
    const auto restoreName = qScopeGuard([&] {
        if (oneDocument)
            output.setFileName(target);
    });
    output.useLayout(m_layout);
    QList<BatchQueue::Entry> onPages;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (progress && !progress(int(i), int(entries.size()))) {
            outcome.cancelled = true;
            break;
        }
        QString error;
        if (!output.print(envelopeFor(entries[i]), &error)) {
            // Told once, in the run's summary.
            outcome.failed = true;
            outcome.error = error.isEmpty() ? EnvelopePrintEngine::failureMessage() : error;
            break;
        }
        if (oneDocument) {
            onPages.append(entries[i]);
        } else {
            // Settled one at a time, so a later failure cannot put this envelope back in the
            // queue. If settling fails, the run ends without counting it.
            if (!markPrinted({entries[i]}, saveToHistory, &outcome))
                return outcome;
            ++outcome.printed;
        }
    }
    if (oneDocument && !onPages.isEmpty()) {
        // The file holds the pages printed so far, cancelled or not.
        const bool finished = output.finish();
        // Records only the rows that reached a page: cancelling before the fourth of ten entries
        // records three. This has to precede markPrinted(), because recovery asks whether the
        // file's rows are still queued.
        if (!finished || !pdf->pagesWritten(rowIdsOf(onPages))) {
            outcome.failed = true;
            outcome.error =
                pdf->error().isEmpty() ? QStringLiteral("PDF 文件没有写完。") : pdf->error();
            return outcome;
        }
        if (!markPrinted(onPages, saveToHistory, &outcome))
            return outcome;
        outcome.printed = int(onPages.size());
        // Publishing follows the queue removal, so if it fails the outcome carries both the count
        // of these envelopes and the error.
        if (!pdf->publish()) {
            outcome.failed = true;
            outcome.error = pdf->error();
            return outcome;
        }
    }
    if (progress && !outcome.cancelled && !outcome.failed)
        progress(int(entries.size()), int(entries.size()));
    return outcome;
}

QString BatchPrintRun::summary(const Outcome& outcome, int stillQueued)
{
    QString text = QStringLiteral("已打印 %1 个信封。").arg(outcome.printed);
    if (outcome.cancelled)
        text += QStringLiteral("\n打印已取消，其余 %1 个信封留在队列中。").arg(stillQueued);
    else if (outcome.failed)
        text += QStringLiteral("\n打印中断：%1\n其余 %2 个信封留在队列中，可以继续打印。")
                    .arg(outcome.error)
                    .arg(stillQueued);
    // Added however the run ended, since envelopes printed before a stop can have refusals too.
    if (!outcome.notSaved.isEmpty())
        text += QStringLiteral("\n以下信封没有保存到历史信封：\n") +
                outcome.notSaved.join(QLatin1Char('\n'));
    return text;
}
