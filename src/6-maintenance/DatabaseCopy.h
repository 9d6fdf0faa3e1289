#pragma once

#include "2-db/DatabaseChoice.h"

#include <QList>
#include <QString>

// Moving an office over: every row of the program's tables from one database
// into another that holds none of them yet — a desk's SQLite file into an
// empty shared PostgreSQL database, or back into a new file for a desk that
// leaves. The target gets the tables (and no seed rows: the source's own rows
// are copied, FID for FID) in one transaction; before it commits, every
// table's row count is compared with the source's, read in one snapshot.
// A failure leaves the target as it was (a new file is not left behind).
namespace DatabaseCopy {

struct TableCount
{
    QString table;
    qint64 rows = 0;
};

bool copy(const DatabaseChoice& from, const DatabaseChoice& to, QList<TableCount>* counts,
          QString* error);

} // namespace DatabaseCopy
