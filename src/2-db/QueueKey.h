#pragma once

#include <QString>

class QSqlDatabase;

// The batch queue's unique key: a recipient (the seven texts a queued
// envelope prints) is queued at most once, enforced by the database itself,
// so that two desks queueing the same recipients at the same moment queue
// each once (an insert that meets the key is skipped: ON CONFLICT DO
// NOTHING). The same statement on both engines; a missing text counts as
// an empty one.
namespace QueueKey {

// CREATE UNIQUE INDEX IF NOT EXISTS Qel_MorvastelAll_Recipient …
QString createStatement();
// On a database of an earlier version: removes repeated queue rows (the
// first queued stays) and adds the key, in one transaction. Nothing when it
// is there already.
bool add(QSqlDatabase& db, QString* error = nullptr);

} // namespace QueueKey
