#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

// The reading codes kept beside each recipient's stored codes
// (FClientNameAltZJF, FClientCorpAltZJF: ReadingCodes::alternates of the name
// and of the organisation), so that a look-up finds 单雄信 by sxx as fast as
// by its stored DXX. Every write of a recipient stores them; rows written
// without them (by an earlier version, another program, a copy of an older
// file) are Null and are computed when the database is opened and before a
// look-up.
namespace RecipientReadings {

// The two values to store for a recipient with this name and organisation.
QVariantList values(const QString& name, const QString& organisation);

// Computes the codes of every recipient that has none yet, in one
// transaction, and tells RecipientTextIndex. *filled (when given) is the
// number of recipients computed. Cheap when there are none (an index of the
// Null rows).
bool fillMissing(QString* error, int* filled = nullptr);

// The columns a look-up searches for `columns`: each stored code column
// followed by its reading column; other columns as they are.
QStringList withReadingColumns(const QStringList& columns);

} // namespace RecipientReadings
