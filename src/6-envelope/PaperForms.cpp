/*
 * Chooses the print job's paper by exact size through a PaperSpooler. SelectPaperForm() first
 * drops the program's own form, then looks for a form of the wanted size, adds its own if none
 * fits, and applies what it found.
 */
#include "6-envelope/PaperForms.h"

#include "6-envelope/PaperSpooler.h"

#include <cmath>
#include <optional>

namespace PaperForms {

namespace {
std::optional<QString> findForm(PaperSpooler& spooler, int width, int height)
{
    for (const PaperForm& form : spooler.forms()) {
        if (form.width == width && form.height == height)
            return form.name;
    }
    return std::nullopt;
}
} // namespace

QString longFormName()
{
    return QStringLiteral("long");
}

QString GetOsFamily(quint32 versionValue)
{
    return (versionValue & 0x80000000u) ? QStringLiteral("win98") : QStringLiteral("win2000");
}

QString GetOsFamily()
{
    // No system here reports the older family's version bit.
    return GetOsFamily(0);
}

int toThousandths(double millimetres)
{
    // The product can land just below a whole number, so it is rounded and not cut off.
    return int(std::nearbyint(millimetres * 1000));
}

SelectResult SelectPaperForm(PaperSpooler& spooler, int width, int height)
{
    if (spooler.open()) {
        // Deleting first frees the name for a new size; a "long" left from before is therefore not
        // reused, even when its size fits.
        spooler.deleteForm(longFormName());
        spooler.close();
    }
    if (!spooler.open())
        return NoFormSelected;

    SelectResult result = ExistingFormSelected;
    std::optional<QString> name = findForm(spooler, width, height);
    if (!name) {
        spooler.addForm({longFormName(), width, height});
        // The list is searched again and decides whether the form was added; the return value of
        // addForm() is not consulted.
        name = findForm(spooler, width, height);
        if (!name) {
            spooler.close();
            return NoFormSelected;
        }
        result = LongFormAdded;
    }
    const bool applied = spooler.applyForm(*name);
    spooler.close();
    // A form the job refused leaves the paper as it was.
    return applied ? result : NoFormSelected;
}

} // namespace PaperForms
