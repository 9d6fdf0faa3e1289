#pragma once

#include <QList>
#include <QString>

// The batch queue (Qel_MorvastelAll): recipients waiting to be printed in one
// run. A queued envelope is known by the table's rowid, which stays the same
// while it waits; it leaves the queue once it is printed.
namespace BatchQueue {

struct Entry
{
    qint64 rowId = 0;
    QString clientId, name, formOfAddress, organisation, address, phone, postalCode;
};

struct Added
{
    int added = 0;
    int alreadyQueued = 0;
};

// Queues the recipients with these FIDs in one transaction. A recipient whose
// seven texts are already queued is not queued again.
bool addRecipients(const QList<int>& fids, Added* result, QString* error = nullptr);

// Every queued envelope, in the order it was queued.
bool list(QList<Entry>* entries, QString* error = nullptr);
int count();

// In one transaction of its own.
bool remove(const QList<qint64>& rowIds, QString* error = nullptr);
// Within a transaction the caller has begun (Transaction::run).
bool removeWithinTransaction(const QList<qint64>& rowIds, QString* error);
bool clear(QString* error = nullptr);

} // namespace BatchQueue
