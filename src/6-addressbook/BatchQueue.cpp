/*
 * Keeps the print queue in one database table, copying recipients into it from the client list by
 * FID. The queue holds copies of the seven texts, so list() reads them without going back to the
 * client list. Adding and removing several rows run inside Transaction::run, so a failure part way
 * is reported as a failure of the whole batch. All of it works on the shared connection.
 */
#include "6-addressbook/BatchQueue.h"

#include "2-db/Database.h"
#include "2-db/Sql.h"
#include "2-db/Transaction.h"

#include <QSqlError>
#include <QSqlQuery>

namespace BatchQueue {

bool addRecipients(const QList<int>& fids, Added* result, QString* error)
{
    Added counted;
    const bool ok = Transaction::run(
        [&](QString* failure) {
            counted = Added(); // a transaction cut by a lost connection runs again
            // Created inside the lambda so that a repeated run prepares the statement on the
            // connection then in use.
            QSqlQuery q(Database::SharedConnection());
            // Texts are compared as stored; a NULL matches a NULL. The queue's
            // unique key skips a row another desk queued at the same moment.
            if (!q.prepare(QStringLiteral(
                    "INSERT INTO Qel_MorvastelAll (FClientID, FClientName, FClientChengHu, "
                    "FClientCorpName, FClientAdd, FClientPhone, FClientYouBian) "
                    "SELECT c.FClientID, c.FClientName, c.FClientChengHu, c.FClientCorpName, "
                    "c.FClientAdd, c.FClientPhone, c.FClientYouBian "
                    "FROM Qel_ZuziZozoClientList c WHERE c.FID = ? AND NOT EXISTS ("
                    "SELECT 1 FROM Qel_MorvastelAll m "
                    "WHERE m.FClientID IS NOT DISTINCT FROM c.FClientID "
                    "AND m.FClientName IS NOT DISTINCT FROM c.FClientName "
                    "AND m.FClientChengHu IS NOT DISTINCT FROM c.FClientChengHu "
                    "AND m.FClientCorpName IS NOT DISTINCT FROM c.FClientCorpName "
                    "AND m.FClientAdd IS NOT DISTINCT FROM c.FClientAdd "
                    "AND m.FClientPhone IS NOT DISTINCT FROM c.FClientPhone "
                    "AND m.FClientYouBian IS NOT DISTINCT FROM c.FClientYouBian) "
                    "ON CONFLICT DO NOTHING"))) {
                *failure = Sql::failure(q.lastError());
                return false;
            }
            for (int fid : fids) {
                // The statement is prepared once and run per FID; after each exec() addBindValue()
                // starts again at the first placeholder.
                q.addBindValue(fid);
                if (!q.exec()) {
                    *failure = Sql::failure(q.lastError());
                    return false;
                }
                // An insert that adds no row counts as alreadyQueued. For a new recipient 5, the
                // list {5, 5} gives added 1 and alreadyQueued 1, because the second run sees the
                // row of the first.
                if (q.numRowsAffected() > 0)
                    ++counted.added;
                else
                    ++counted.alreadyQueued;
            }
            return true;
        },
        error);
    // Handed over only after the transaction succeeded, so on failure the caller's counts stay
    // untouched. result may be null.
    if (ok && result)
        *result = counted;
    return ok;
}

bool list(QList<Entry>* entries, QString* error)
{
    QSqlQuery q(Database::SharedConnection());
    q.setForwardOnly(true);
    if (!Sql::exec(q,
                   "SELECT rowid, FClientID, FClientName, FClientChengHu, FClientCorpName, "
                   "FClientAdd, FClientPhone, FClientYouBian FROM Qel_MorvastelAll ORDER BY rowid",
                   {}, error))
        return false;
    // Emptied only once the query has succeeded, so a failed read leaves the caller's list as it
    // was.
    entries->clear();
    while (q.next()) {
        Entry e;
        e.rowId = q.value(0).toLongLong();
        e.clientId = q.value(1).toString();
        e.name = q.value(2).toString();
        e.formOfAddress = q.value(3).toString();
        e.organisation = q.value(4).toString();
        e.address = q.value(5).toString();
        e.phone = q.value(6).toString();
        e.postalCode = q.value(7).toString();
        entries->append(e);
    }
    return true;
}

int count()
{
    return Database::CountRows(QStringLiteral("Qel_MorvastelAll"));
}

// Stops at the first failure with the earlier rows already deleted, so the caller's transaction
// must roll them back. An empty list succeeds without touching the table.
bool removeWithinTransaction(const QList<qint64>& rowIds, QString* error)
{
    QSqlQuery q(Database::SharedConnection());
    for (qint64 id : rowIds)
        if (!Sql::exec(q, "DELETE FROM Qel_MorvastelAll WHERE rowid = ?", {id}, error))
            return false;
    return true;
}

bool remove(const QList<qint64>& rowIds, QString* error)
{
    return Transaction::run(
        [&](QString* failure) { return removeWithinTransaction(rowIds, failure); }, error);
}

bool clear(QString* error)
{
    QSqlQuery q(Database::SharedConnection());
    // A single statement takes effect whole or not at all, so it needs no Transaction::run.
    return Sql::exec(q, "DELETE FROM Qel_MorvastelAll", {}, error);
}

} // namespace BatchQueue
