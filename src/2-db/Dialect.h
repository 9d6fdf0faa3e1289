#pragma once

#include "2-db/DatabaseChoice.h"

#include <QString>
#include <QStringList>

class QSqlDatabase;

// What differs between the two engines, in one place: the program's
// statements are written so that both run them as they are (LIKE … ESCAPE,
// IS NOT DISTINCT FROM, RETURNING, LIMIT), and what cannot be (the catalogue,
// checks, file copies) asks here.
namespace Dialect {
DatabaseChoice::Engine engineOf(const QSqlDatabase& db);
// The engine of the shared connection.
DatabaseChoice::Engine current();
bool sharedIsPostgres();
QString driverName(DatabaseChoice::Engine engine);

// The names of the base tables of the database (PostgreSQL: of the current
// schema); false with *error on failure.
bool tableNames(QSqlDatabase& db, QStringList* names, QString* error);

// "ok" when the engine's own check of the stored pages finds nothing. A
// PostgreSQL server checks its pages itself, so there it is always "ok".
QString integrityCheck(QSqlDatabase& db);

// The refusal of something that only exists for this desk's own database
// file: "<what>只适用于本机数据库文件，共享数据库上不可用：…"
QString notOnSharedDatabase(const QString& what, const QString& why);
} // namespace Dialect
