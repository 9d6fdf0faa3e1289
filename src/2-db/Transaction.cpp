/*
 * Runs a piece of work between begin and commit, and once more after a lost connection has been
 * restored. The first overload only supplies the shared connection; the second makes the attempts
 * through runTransactionOnce(). The work may thus be called twice, and whatever it changed in
 * memory the first time is still there the second.
 */
#include "2-db/Transaction.h"

#include "2-db/ConnectionKeeper.h"
#include "2-db/Database.h"
#include "2-db/Sql.h"

#include <QSqlDatabase>
#include <QSqlError>

bool Transaction::run(const std::function<bool(QString* error)>& work, QString* error)
{
    QSqlDatabase db = Database::SharedConnection();
    return run(db, work, error);
}

namespace {
bool runTransactionOnce(QSqlDatabase& db, const std::function<bool(QString* error)>& work,
                        QString* error)
{
    if (!db.transaction()) {
        if (error)
            *error = Sql::failure(db.lastError());
        return false;
    }
    if (!work(error)) {
        db.rollback();
        return false;
    }
    if (!db.commit()) {
        if (error)
            *error = Sql::failure(db.lastError());
        // A failed commit can leave the transaction open, as a busy SQLite does; the next begin
        // would then fail.
        db.rollback();
        return false;
    }
    return true;
}
} // namespace

bool Transaction::run(QSqlDatabase& db, const std::function<bool(QString* error)>& work,
                      QString* error)
{
    const bool shared = ConnectionKeeper::isShared(db);
    if (shared && !ConnectionKeeper::ensureAlive(error))
        return false;
    // The inner block ends the first scope before reconnect() is called. Only the outermost
    // transaction retries: an inner one would repeat just its own part.
    bool lost = false;
    {
        ConnectionKeeper::TransactionScope scope(shared);
        if (runTransactionOnce(db, work, error))
            return true;
        // A transaction cut by a lost connection did nothing on the server:
        // it runs again whole once the connection is back.
        lost = scope.outermost() && ConnectionKeeper::isLost();
    }
    if (!lost || !ConnectionKeeper::reconnect(error ? *error : QString(), error))
        return false;
    ConnectionKeeper::TransactionScope scope(shared);
    return runTransactionOnce(db, work, error);
}
