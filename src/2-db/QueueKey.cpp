/*
 * Gives the batch queue its unique index, both for new databases and for ones that lack it. add()
 * looks for the index by name and, when it is missing, deletes repeated rows and then runs
 * createStatement().
 */
#include "2-db/QueueKey.h"

#include "2-db/Dialect.h"
#include "2-db/Sql.h"
#include "2-db/Transaction.h"

#include <QSqlDatabase>
#include <QSqlQuery>

namespace QueueKey {

namespace {
// A unique index treats NULLs as different, so without COALESCE a recipient with no phone could be
// queued twice. The index and the GROUP BY in add() share this text, so they agree on what a
// repeat is.
const char* const kColumns = "COALESCE(FClientID, ''), COALESCE(FClientName, ''), "
                             "COALESCE(FClientChengHu, ''), COALESCE(FClientCorpName, ''), "
                             "COALESCE(FClientAdd, ''), COALESCE(FClientPhone, ''), "
                             "COALESCE(FClientYouBian, '')";

bool queueKeyExists(QSqlDatabase& db, bool* found, QString* error)
{
    QSqlQuery q(db);
    const bool ok =
        Dialect::engineOf(db) == DatabaseChoice::Engine::Postgres
            ? Sql::exec(q,
                        "SELECT 1 FROM pg_indexes WHERE schemaname = current_schema() AND "
                        "indexname = 'qel_morvastelall_recipient'",
                        {}, error)
            : Sql::exec(q,
                        "SELECT 1 FROM sqlite_master WHERE type = 'index' AND "
                        "name = 'Qel_MorvastelAll_Recipient'",
                        {}, error);
    *found = ok && q.next();
    // A failed query is told apart from a missing index: add() stops on the first and goes on to
    // build on the second.
    return ok;
}
} // namespace

QString createStatement()
{
    return QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS Qel_MorvastelAll_Recipient ON "
                          "Qel_MorvastelAll (%1)")
        .arg(QLatin1String(kColumns));
}

bool add(QSqlDatabase& db, QString* error)
{
    bool found = false;
    if (!queueKeyExists(db, &found, error))
        return false;
    if (found)
        return true;
    return Transaction::run(
        db,
        [&](QString* failure) {
            // Repeats go first, since the unique index cannot be built over them: of equal rows 3
            // and 7, row 3 stays. PostgreSQL has no rowid of its own; the schema gives this table
            // a column of that name.
            QSqlQuery q(db);
            return Sql::exec(q,
                             QStringLiteral("DELETE FROM Qel_MorvastelAll WHERE rowid NOT IN "
                                            "(SELECT MIN(rowid) FROM Qel_MorvastelAll GROUP BY %1)")
                                 .arg(QLatin1String(kColumns)),
                             {}, failure) &&
                   Sql::exec(q, createStatement(), {}, failure);
        },
        error);
}

} // namespace QueueKey
