#pragma once

#include <QList>
#include <QString>
#include <functional>

// A PDF file that appears under its chosen name whole or not at all, in the
// same step as the database change that records its envelopes as done.
//
// The pages go to a part file beside the target (".<name>.part"). A journal
// in the data folder names the part, the target and the queue rows the file
// holds. Once the pages are on disk the caller commits its change (the rows
// leave the queue) and publish() renames the part to the target. A run killed
// at any moment is settled by recover() at the next start: when the rows have
// left the queue the complete part is renamed (rolled forward), otherwise the
// part is removed and the queue stays as it was.
class PdfFileCommit
{
public:
    // The steps a test stops a real process at.
    enum class Step
    {
        Started,      // the journal names the part
        PagesWritten, // the part is complete, on disk
        Recorded,     // the journal holds the rows of the file
        Committed,    // the caller's change is committed
        Published     // the file is under its name
    };
    static void setStepHook(std::function<void(Step)> hook);

    PdfFileCommit(const QString& target, const QList<qint64>& rowIds);
    // Removes what an unfinished commit left (part and journal).
    ~PdfFileCommit();
    PdfFileCommit(const PdfFileCommit&) = delete;
    PdfFileCommit& operator=(const PdfFileCommit&) = delete;

    // Where the pages are written; empty when the journal could not be written
    // (error() says why).
    QString partPath() const { return m_started ? m_part : QString(); }
    const QString& error() const { return m_error; }

    // The pages are written: the part must be a complete PDF, flushed to disk.
    // Then the journal takes the rows the file holds. False (error() says why:
    // "磁盘已满…" for a full disk) leaves nothing behind.
    bool pagesWritten(const QList<qint64>& rowIds);
    // After the caller's change is committed: the part becomes the target.
    bool publish();

    // Settles a commit that a killed run left. queued(rowIds, &anyQueued) tells
    // whether any of those rows is still queued (the change was not
    // committed); when it cannot tell (false) the journal waits for next time.
    static void recover(const std::function<bool(const QList<qint64>&, bool*)>& queued);

    static QString diskFullMessage();
    // The journal, in the data folder.
    static QString journalPath();

private:
    void discard();

    QString m_target;
    QString m_part;
    QString m_error;
    bool m_started = false;
    bool m_done = false;
};
