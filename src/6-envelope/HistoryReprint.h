#pragma once

#include "6-envelope/Envelope.h"
#include "6-envelope/LayoutWorkingCopy.h"
#include "6-envelope/SavedEnvelopes.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <functional>
#include <memory>

class EnvelopeOutput;

// 重新打印 of the history: saved envelopes printed again as they were saved
// (the recipient's phone included), each with the layout of its own envelope
// type, on a run's output (one job per envelope on a printer, one page per
// envelope of one PDF file), where the print dialog said.
// Reprinted envelopes are in the history already and are not saved again.
class HistoryReprint
{
public:
    HistoryReprint();
    ~HistoryReprint();

    // Reads the envelopes and their types' layouts; false with *message (for
    // the operator) when they cannot all be printed.
    bool load(const QList<int>& fids, QString* message);
    int count() const { return int(m_envelopes.size()); }

    // What the preview shows: the first envelope on its type's picture.
    const LayoutWorkingCopy& firstLayout() const;
    QImage firstPicture() const;
    Envelope envelopeFor(int index) const;
    int firstPostId() const { return m_envelopes.isEmpty() ? 0 : m_envelopes.first().postId; }
    // What does not fit on these envelopes, "<recipient>：<item>…" a line.
    QStringList misfits() const;

    struct Outcome
    {
        int printed = 0;
        bool cancelled = false;
        bool failed = false;
        QString error;
    };
    // Called before each envelope with how many are done; false cancels.
    using Progress = std::function<bool(int done, int total)>;
    // Each envelope on the output, with its own type's layout (PDF output: one
    // file, of one type). A failure is in the outcome, for the caller to tell.
    Outcome print(EnvelopeOutput& output, const Progress& progress = {}) const;
    // What the operator is told afterwards: "已重新打印 2 个信封。…".
    QString summary(const Outcome& outcome) const;

private:
    const LayoutWorkingCopy& layoutOf(int postId) const { return *m_layouts.value(postId); }

    QList<SavedEnvelopes::Saved> m_envelopes;
    QHash<int, std::shared_ptr<LayoutWorkingCopy>> m_layouts;
    QHash<int, QImage> m_pictures;
};
