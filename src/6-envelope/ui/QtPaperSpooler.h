#pragma once

#include "6-envelope/PaperSpooler.h"

#include <QList>
#include <QPageSize>

class QPrinter;

// Paper forms of a print job's printer through Qt and CUPS. The printer's
// forms are its supported page sizes; CUPS keeps no user-defined forms, so an
// added form lives for the job as a custom page size of exactly its size
// (never snapped to a near standard size). PDF output has no forms of its own.
class QtPaperSpooler : public PaperSpooler
{
public:
    // The job's printer must outlive the spooler.
    explicit QtPaperSpooler(QPrinter* job);

    bool open() override;
    void close() override;
    QList<PaperForm> forms() override;
    bool addForm(const PaperForm& form) override;
    bool deleteForm(const QString& name) override;
    bool applyForm(const QString& name) override;

    static PaperForm toForm(const QPageSize& size);
    static QPageSize toPageSize(const PaperForm& form);

private:
    QPrinter* m_job;
    bool m_open = false;
    QList<QPageSize> m_printerSizes;
    QList<PaperForm> m_added;
};
