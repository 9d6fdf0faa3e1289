#include "support/HotJournal.h"

#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

bool leaveHotJournal(const QString& path)
{
    const QByteArray file = QFile::encodeName(path);
    const pid_t child = fork();
    if (child == 0) {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            _exit(1);
        // A tiny cache makes SQLite write changed pages into the file before
        // the commit, as it does for any transaction larger than its cache.
        sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA cache_size=2; BEGIN;", nullptr,
                     nullptr, nullptr);
        sqlite3_exec(db, "UPDATE Qel_ZuziZozoClientList SET FClientAdd = 'torn ' || FClientAdd",
                     nullptr, nullptr, nullptr);
        raise(SIGKILL);
        _exit(2);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFSIGNALED(status) && QFileInfo(path + "-journal").size() > 0;
}

bool overwriteBytes(const QString& path, qint64 offset, qint64 length, char pattern)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite) || !f.seek(offset))
        return false;
    return f.write(QByteArray(length, pattern)) == length;
}
