#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

// Reads for lists too long to read whole (GridRowSource): the keys of every
// row in order, and the rows of a few keys. Both run on the shared connection
// with values bound to the statement's ? placeholders.
namespace KeyedRowReads {

// The integers of the statement's first column, in the order read; on SQLite
// read straight from the statement (a million keys in a few tens of ms).
bool readKeys(const QString& statement, const QVariantList& values, QList<int>* keys,
              QString* error);

// The rows of `keys`, in that order: `select` is a statement without WHERE
// whose column `keyColumn` (0-based) holds `keyName`; the rows are read in
// groups of a few hundred keys. A key no longer stored gives an empty row.
bool readRowsByKey(const QString& select, const QString& keyName, int keyColumn,
                   const QList<int>& keys, QList<QStringList>* rows, QString* error);

} // namespace KeyedRowReads
