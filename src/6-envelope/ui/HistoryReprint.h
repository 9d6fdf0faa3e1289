#pragma once

#include "6-envelope/Envelope.h"
#include "6-envelope/LayoutWorkingCopy.h"
#include "6-envelope/PrintChoice.h"
#include "6-envelope/SavedEnvelopes.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <functional>
#include <memory>

class QPrinter;
class QWidget;

// 重新打印 of the history: saved envelopes printed again as they were saved
// (the recipient's phone included), each with the layout of its own envelope
// type, through the batch print job (one job per envelope on a printer, one
// page per envelope of one PDF file), where the print dialog said.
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
    // Where the print dialog starts: where the first envelope's type last printed.
    PrintChoice initialChoice() const;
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
    // On the given printer (PDF output: one file). A failure is in the
    // outcome, for the caller to tell.
    Outcome print(QPrinter* printer, const Progress& progress = {}) const;

    // The print command, where the operator chose: checks for a printer,
    // prints with a progress dialog that can cancel, and tells the operator
    // how it went.
    void printWithProgress(QWidget* parent, const PrintChoice& choice) const;

private:
    const LayoutWorkingCopy& layoutOf(int postId) const { return *m_layouts.value(postId); }

    QList<SavedEnvelopes::Saved> m_envelopes;
    QHash<int, std::shared_ptr<LayoutWorkingCopy>> m_layouts;
    QHash<int, QImage> m_pictures;
};
