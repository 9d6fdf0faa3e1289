#include "2-db/Migration.h"

#include "2-db/ContainsIndex.h"
#include "2-db/Database.h"
#include "2-db/Dialect.h"
#include "2-db/QueueKey.h"
#include "2-db/Schema.h"
#include "2-db/Seed.h"
#include "2-db/Sql.h"
#include "2-db/Transaction.h"

#include <QSqlQuery>
#include <QStringList>

namespace {
// A database of an earlier version gets the columns added since, before the
// indexes that may name them. A statement fails when its column is there.
void addMissingColumns(QSqlDatabase& db)
{
    QSqlQuery q(db);
    for (const QString& statement : Schema::addedColumnStatements(Dialect::engineOf(db))) {
        const QString table = statement.section(QLatin1Char(' '), 2, 2);
        const QString column = statement.section(QLatin1Char(' '), 5, 5);
        if (Sql::exec(q, QStringLiteral("SELECT %1 FROM %2 LIMIT 0").arg(column, table)))
            continue;
        q.finish();
        Sql::exec(q, statement);
    }
}

// Once for a database of an earlier version (a large one takes some seconds);
// a file that cannot take them still works, only its long lists are slower.
void addMissingIndexes(QSqlDatabase& db)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    QStringList have;
    if (Sql::exec(q, "SELECT name FROM sqlite_master WHERE type = 'index'"))
        while (q.next())
            have << q.value(0).toString();
    q.finish();
    bool missing = false;
    for (const QString& statement : Schema::indexStatements())
        missing = missing || !have.contains(statement.section(QLatin1Char(' '), 5, 5));
    if (!missing)
        return;
    Transaction::run(db, [&](QString* error) {
        for (const QString& statement : Schema::indexStatements())
            if (!Sql::exec(q, statement, {}, error))
                return false;
        return true;
    });
}

// A database set up by an earlier version gets the indexes it lacks.
void addMissingServerIndexes(QSqlDatabase& db)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    QStringList have;
    if (Sql::exec(q, "SELECT indexname FROM pg_indexes WHERE schemaname = current_schema()"))
        while (q.next())
            have << q.value(0).toString().toLower();
    q.finish();
    QStringList missing;
    for (const QString& statement : Schema::createStatements(DatabaseChoice::Engine::Postgres))
        if (statement.startsWith(QStringLiteral("CREATE INDEX")) &&
            !have.contains(statement.section(QLatin1Char(' '), 5, 5).toLower()))
            missing << statement;
    if (missing.isEmpty())
        return;
    Transaction::run(db, [&](QString* error) {
        for (const QString& statement : missing)
            if (!Sql::exec(q, statement, {}, error))
                return false;
        return true;
    });
}
} // namespace

namespace Migration {

bool upgradeFile(QSqlDatabase& db, QString* error)
{
    if (!Seed::addMissingLayoutItems(db, error))
        return false;
    addMissingColumns(db);
    addMissingIndexes(db);
    QueueKey::add(db);
    ContainsIndex::add(db);
    return true;
}

bool upgradeServer(QSqlDatabase& db, bool owner, QString* error)
{
    if (!Seed::addMissingLayoutItems(db, error))
        return false;
    if (owner) {
        addMissingColumns(db);
        addMissingServerIndexes(db);
        QueueKey::add(db);
    }
    return true;
}

} // namespace Migration

namespace Database {

bool createTables(QSqlDatabase& db, QString* error)
{
    QSqlQuery q(db);
    const DatabaseChoice::Engine engine = Dialect::engineOf(db);
    for (const QString& statement : Schema::createStatements(engine))
        if (!Sql::exec(q, statement, {}, error))
            return false;
    if (!Sql::exec(q, QueueKey::createStatement(), {}, error))
        return false;
    q.finish();
    if (!Seed::insert(db, error))
        return false;
    if (engine == DatabaseChoice::Engine::Postgres)
        for (const QString& statement : Schema::identityResetStatements())
            if (!Sql::exec(q, statement, {}, error))
                return false;
    return true;
}

} // namespace Database
