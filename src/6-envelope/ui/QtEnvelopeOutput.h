#pragma once

#include "6-envelope/EnvelopeOutput.h"
#include "6-envelope/ui/EnvelopePrintJob.h"

#include <memory>

class QPrinter;

// A run's envelopes on a Qt printer, through EnvelopePrintJob::Batch: one job
// per envelope on a queue, one document for PDF output (unless told
// otherwise, as a test that keeps each job as a file of its own does).
class QtEnvelopeOutput : public EnvelopeOutput
{
public:
    explicit QtEnvelopeOutput(QPrinter* printer);
    QtEnvelopeOutput(QPrinter* printer, bool oneDocument);
    ~QtEnvelopeOutput() override;

    bool isOneDocument() const override { return m_oneDocument; }
    QString fileName() const override;
    void setFileName(const QString& file) override;
    void useLayout(const LayoutWorkingCopy& layout) override;
    bool print(const Envelope& envelope, QString* error) override;
    bool finish() override;

private:
    QPrinter* m_printer;
    bool m_oneDocument;
    std::unique_ptr<EnvelopePrintJob::Batch> m_job;
};
