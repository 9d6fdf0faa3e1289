/*
 * Offers a printer's page sizes as named paper forms and sets one of them on the print job. open
 * loads the sizes, and until it succeeds the other calls fail or return an empty list. Added forms
 * are kept only in this object, next to the printer's own.
 */
#include "6-envelope/ui/QtPaperSpooler.h"

#include "6-envelope/PaperForms.h"

#include <QPrinter>
#include <QPrinterInfo>

QtPaperSpooler::QtPaperSpooler(QPrinter* job) : m_job(job) {}

// Forms count in thousandths of a millimetre: a width of 210 mm is 210000, which toPageSize
// divides by 1000 again.
PaperForm QtPaperSpooler::toForm(const QPageSize& size)
{
    const QSizeF mm = size.size(QPageSize::Millimeter);
    return {size.name(), PaperForms::toThousandths(mm.width()),
            PaperForms::toThousandths(mm.height())};
}

QPageSize QtPaperSpooler::toPageSize(const PaperForm& form)
{
    return QPageSize(QSizeF(form.width / 1000.0, form.height / 1000.0), QPageSize::Millimeter,
                     form.name, QPageSize::ExactMatch);
}

bool QtPaperSpooler::open()
{
    m_printerSizes.clear();
    // PDF output has no queue to look up, so it opens with no sizes, yet forms can still be added
    // and applied.
    if (m_job->outputFormat() == QPrinter::PdfFormat) {
        m_open = true;
        return true;
    }
    const QPrinterInfo info = QPrinterInfo::printerInfo(m_job->printerName());
    if (info.isNull())
        return false;
    m_printerSizes = info.supportedPageSizes();
    m_open = true;
    return true;
}

void QtPaperSpooler::close()
{
    m_open = false;
}

QList<PaperForm> QtPaperSpooler::forms()
{
    QList<PaperForm> list;
    if (!m_open)
        return list;
    for (const QPageSize& size : m_printerSizes)
        list << toForm(size);
    return list + m_added;
}

bool QtPaperSpooler::addForm(const PaperForm& form)
{
    if (!m_open || form.width <= 0 || form.height <= 0 || form.name.isEmpty())
        return false;
    // Checks the printer's names as well as the added ones, since applyForm finds a form by name
    // alone.
    for (const PaperForm& f : forms()) {
        if (f.name == form.name)
            return false; // the spooler refuses a second form of one name
    }
    m_added << form;
    return true;
}

bool QtPaperSpooler::deleteForm(const QString& name)
{
    if (!m_open)
        return false;
    // Only added forms can go. A name that is unknown or belongs to the printer removes nothing
    // and still returns true.
    m_added.removeIf([&](const PaperForm& f) { return f.name == name; });
    return true;
}

bool QtPaperSpooler::applyForm(const QString& name)
{
    if (!m_open)
        return false;
    // The printer's own sizes are tried first and passed on unconverted, so the job gets the very
    // size the queue listed.
    for (const QPageSize& size : m_printerSizes) {
        if (size.name() == name)
            return m_job->setPageSize(size);
    }
    for (const PaperForm& form : m_added) {
        if (form.name == name)
            return m_job->setPageSize(toPageSize(form));
    }
    return false;
}
