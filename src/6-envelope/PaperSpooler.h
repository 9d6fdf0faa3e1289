#pragma once

#include <QList>
#include <QString>

// A paper form as the print spooler lists it; sizes in thousandths of a millimetre.
struct PaperForm
{
    QString name;
    int width = 0;
    int height = 0;
    bool operator==(const PaperForm&) const = default;
};

// The default printer's paper forms and the job's paper, behind a seam.
class PaperSpooler
{
public:
    virtual ~PaperSpooler() = default;

    // Opens the default printer; false when there is none or it is unreachable.
    virtual bool open() = 0;
    virtual void close() = 0;
    // The printer's forms, in the order the spooler lists them.
    virtual QList<PaperForm> forms() = 0;
    virtual bool addForm(const PaperForm& form) = 0;
    // A missing form is no error.
    virtual bool deleteForm(const QString& name) = 0;
    // Makes the print job's next page use the named form.
    virtual bool applyForm(const QString& name) = 0;
};
