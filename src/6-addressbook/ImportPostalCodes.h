#pragma once

#include "6-addressbook/RecipientImport.h"

#include <QList>
#include <QString>
#include <QStringList>

// The postal codes of an import that a spreadsheet cut to five digits by
// dropping their leading 0 (010010 became 10010), found by the address they
// must fit (PostalAddressCheck), so that the import can offer to fix them all
// at once before it stores anything.
namespace ImportPostalCodes {

// The rows (indexes into rows; rows[0] holds the headings) whose code lost
// its leading 0.
QList<int> droppedZeroRows(const QList<QStringList>& rows,
                           const QList<RecipientImport::Field>& mapping);

// The question that offers to fix them: how many, and the first few with
// their lines (lines[i] is the line of rows[i]).
QString question(const QList<QStringList>& rows, const QList<int>& lines,
                 const QList<RecipientImport::Field>& mapping, const QList<int>& which);

// Puts the leading 0 back into the postal codes of those rows.
void fix(QList<QStringList>* rows, const QList<RecipientImport::Field>& mapping,
         const QList<int>& which);

} // namespace ImportPostalCodes
