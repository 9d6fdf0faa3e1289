#pragma once

#include <QDate>
#include <QString>

// Backup, restore and compaction of the database file as a whole.
namespace DatabaseMaintenance {

// <program folder>/Backup/YY-MM-DD.mdb
QString defaultBackupName(const QDate& date);
// Trimmed; ".mdb" appended unless the name already ends in it (any case).
QString normaliseBackupName(const QString& typed);

// Byte copy of the database file to target. Written under a temporary name in
// the target's folder and renamed, so a failure never leaves a partial file
// under the chosen name nor destroys an earlier backup there.
bool backup(const QString& target, QString* error);

struct RestoreResult
{
    bool restored = false;
    QString error;      // why nothing was restored
    QString safetyCopy; // the previous database, kept in Backup/
};

// Replaces the database with the file at source. The file must be a database
// of this program; the current database is first kept as a safety copy in the
// backup folder. The shared connection is closed for the copy and reopened on
// the result (also after a failure).
RestoreResult restore(const QString& source);

// Compacts the database in place.
bool compact(QString* error);

// Copies from to to through a temporary file in to's folder.
bool copyFileAtomically(const QString& from, const QString& to, QString* error);

} // namespace DatabaseMaintenance
