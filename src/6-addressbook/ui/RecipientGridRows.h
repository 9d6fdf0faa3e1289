#pragma once

#include <QStringList>

// What the entry dialog needs of the list window it was opened from: after a
// save it writes the stored values straight into the list's grid.
class RecipientGridRows
{
public:
    virtual ~RecipientGridRows() = default;
    // A new last row holding the ten values (grid column order, FID last).
    virtual void appendRecipientRow(const QStringList& tenTexts) = 0;
    // Columns 1 to 9 of the current row; the key column stays as it is.
    virtual void replaceCurrentRecipientRow(const QStringList& nineTexts) = 0;
};
