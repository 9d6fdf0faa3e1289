#pragma once

#include "2-db/DatabaseChoice.h"

#include <QString>
#include <QStringList>

class QSqlDatabase;

// Backup and restore of a shared PostgreSQL database through PostgreSQL's
// own tools (pg_dump and pg_restore, custom format), with the checks the
// file database has: a backup is written under a temporary name, read back
// with pg_restore --list, made private and renamed; a restore is checked the
// same way first, keeps a safety copy, and replaces everything in one
// transaction.
namespace ServerMaintenance {

// The message for compaction: the server does it itself.
QString compactionIsTheServersJob();

// The full path of pg_dump / pg_restore, empty when not installed.
QString tool(const QString& name);

// The other connections to the database (desks, other programs), one line
// each, naming the desk, the user and the address; empty when there are none.
// Runs on the shared connection, which must be open on that database.
bool otherConnections(QStringList* desks, QString* error);
// The same, asked on another connection to that database.
bool otherConnections(QSqlDatabase& db, QStringList* desks, QString* error);

bool backup(const DatabaseChoice& server, const QString& target, QString* error);

// Whether the file is a pg_dump custom archive with the program's tables.
bool isProgramArchive(const QString& path, QString* error);

struct RestoreResult
{
    bool restored = false;
    QString error;
    QString safetyCopy;
};
// Refused while another desk is connected (naming them). From the check to
// the end no desk can connect (RestoreGuard): one that tries is told a
// restore runs. The shared connection is closed for the restore and reopened
// after.
RestoreResult restore(const DatabaseChoice& server, const QString& source,
                      const QString& safetyCopy);

} // namespace ServerMaintenance
