/*
 * Prints a run of envelopes by handing each to a batch job bound to one layout. useLayout must
 * come before print, and finish closes the run.
 */
#include "6-envelope/ui/QtEnvelopeOutput.h"

#include "6-envelope/EnvelopePrintEngine.h"

#include <QPrinter>

// Reads the output format at once, so the printer must be set to PDF or queue output before this
// is constructed.
QtEnvelopeOutput::QtEnvelopeOutput(QPrinter* printer)
    : QtEnvelopeOutput(printer, printer->outputFormat() == QPrinter::PdfFormat)
{
}

QtEnvelopeOutput::QtEnvelopeOutput(QPrinter* printer, bool oneDocument)
    : m_printer(printer), m_oneDocument(oneDocument)
{
}

QtEnvelopeOutput::~QtEnvelopeOutput() = default;

QString QtEnvelopeOutput::fileName() const
{
    return m_printer->outputFileName();
}

void QtEnvelopeOutput::setFileName(const QString& file)
{
    m_printer->setOutputFileName(file);
}

void QtEnvelopeOutput::useLayout(const LayoutWorkingCopy& layout)
{
    m_job.reset(); // the jobs of the layout before end first
    m_job = std::make_unique<EnvelopePrintJob::Batch>(m_printer, layout, m_oneDocument);
}

bool QtEnvelopeOutput::print(const Envelope& envelope, QString* error)
{
    if (!m_job) {
        if (error)
            *error = EnvelopePrintEngine::failureMessage();
        return false;
    }
    return m_job->print(envelope, error);
}

bool QtEnvelopeOutput::finish()
{
    // A run that never got a layout has nothing to end and counts as finished.
    return !m_job || m_job->finish();
}
