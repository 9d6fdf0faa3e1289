#pragma once

#include "6-envelope/Envelope.h"

#include <QString>

class LayoutWorkingCopy;

// Where a run of envelopes (a batch, a reprint) prints them: on a printer
// every envelope is a job of its own, so a job that came out is never in a
// later one; into a PDF file they are the pages of one document, finished
// once. The windows give a Qt printer's (ui/QtEnvelopeOutput); a test may give
// its own.
class EnvelopeOutput
{
public:
    virtual ~EnvelopeOutput() = default;

    // The envelopes are the pages of one document (PDF output).
    virtual bool isOneDocument() const = 0;
    // The file the document is written to (empty on a printer); a run may
    // write it under another name first.
    virtual QString fileName() const = 0;
    virtual void setFileName(const QString& file) = 0;
    // The envelopes from now on print with this layout, which outlives them.
    virtual void useLayout(const LayoutWorkingCopy& layout) = 0;
    // False with the operator's words in *error when the envelope failed.
    virtual bool print(const Envelope& envelope, QString* error) = 0;
    // Ends the one document; false when the file could not be finished.
    virtual bool finish() = 0;
};
