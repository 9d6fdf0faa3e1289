#pragma once

#include <QDateTime>
#include <QString>

// What a backup file holds, named in the question before a restore: when it
// was written and how many rows of each kind it brings back.
struct BackupSummary
{
    QDateTime written;
    bool counted = false; // a database file: the counts below are read from it
    int recipients = 0;
    int senders = 0;
    int envelopes = 0;
    int operators = 0;

    // Reads a database file without changing it (read-only). A file that is
    // not one (a server dump, a damaged file) gives its date alone.
    static BackupSummary read(const QString& file);

    // "确定用 2026年12月15日 14:03 的数据备份恢复数据吗？…" for the question.
    QString restoreQuestion() const;
};
