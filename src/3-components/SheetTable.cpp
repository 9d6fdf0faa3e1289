/*
 * Measures the table, and on failure clears the rows together with the two members that refer to
 * them by index.
 */
#include "3-components/SheetTable.h"

int SheetTable::width() const
{
    qsizetype width = 0;
    for (const QStringList& row : rows)
        width = qMax(width, row.size());
    return int(width);
}

void SheetTable::fail(const QString& message)
{
    rows.clear();
    lines.clear();
    refused.clear();
    error = message;
}
