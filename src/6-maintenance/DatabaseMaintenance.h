#pragma once

#include <QDate>
#include <QString>

// Backup, restore and compaction of the database file as a whole.
namespace DatabaseMaintenance {

// ".mdb" for a desk's own database file, ".dump" for a shared database's
// archive (pg_dump's custom format, which is no database file).
QString backupExtension();
// <program folder>/Backup/YY-MM-DD.mdb (.dump on a shared database)
QString defaultBackupName(const QDate& date);
// Trimmed; the extension appended unless the name already ends in it (any
// case); on a shared database a typed ".mdb" becomes ".dump".
QString normaliseBackupName(const QString& typed);
// The file dialogs' filter: the kind of backup this database takes first.
QString backupFilter();

// A consistent copy of the database file at target, written by SQLite from
// one read transaction (VACUUM INTO) under a temporary name in the target's
// folder, checked with quick_check, made private (0600) and renamed: a
// failure never leaves a partial or damaged file under the chosen name nor
// destroys an earlier backup there.
bool backup(const QString& target, QString* error);
bool consistentCopy(const QString& from, const QString& target, QString* error);

struct RestoreResult
{
    bool restored = false;
    QString error;      // why nothing was restored
    QString safetyCopy; // the previous database, kept in Backup/
};

// Replaces the database with the file at source. The file must be an
// undamaged database of this program (quick_check); the current database is
// first kept as a safety copy in the backup folder (through backup's path).
// No journal of the old file survives beside the new one. The result is
// opened and checked; when that fails the safety copy is put back. The shared
// connection is closed for the copy and reopened after (also after a failure).
RestoreResult restore(const QString& source);

// Compacts the database in place. On a shared database it is the server's
// job: false, and *error says so.
bool compact(QString* error);

// Whether settings.ini names a shared database: backup and restore then go
// through ServerMaintenance (pg_dump / pg_restore), compaction is refused.
bool sharedDatabaseChosen();

// Copies from to to through a temporary file in to's folder.
bool copyFileAtomically(const QString& from, const QString& to, QString* error);

} // namespace DatabaseMaintenance
