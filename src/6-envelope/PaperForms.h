#pragma once

#include <QString>
#include <QtGlobal>

class PaperSpooler;

// Envelope-sized paper on the default printer.
namespace PaperForms {

enum SelectResult
{
    NoFormSelected = 0,
    ExistingFormSelected = 1,
    LongFormAdded = 2
};

// The user-defined form the program keeps on the printer at the last envelope's size.
QString longFormName(); // "long"

// "win98" when the top bit of the version value is set (the older family that
// sets the page size directly), "win2000" otherwise.
QString GetOsFamily(quint32 versionValue);
// The family of the system the program runs on: always the newer one here.
QString GetOsFamily();

// Deletes "long", then selects a form of exactly width x height (thousandths
// of a millimetre) for the job, adding "long" at that size when the printer
// has none.
SelectResult SelectPaperForm(PaperSpooler& spooler, int width, int height);

// Millimetres to thousandths of a millimetre, rounded half to even.
int toThousandths(double millimetres);

} // namespace PaperForms
