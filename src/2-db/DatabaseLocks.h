#pragma once

#include <QDateTime>
#include <QLockFile>
#include <QString>
#include <functional>
#include <memory>

// Lock files beside the database that keep the main program and the
// maintenance program apart: the maintenance program does not back up or
// restore while a main program has the database open, and the main program
// does not start while a backup, restore or compaction runs.
//
// A lock whose owner is confirmed dead on this machine (kill -9) is cleared
// without a word. One whose owner cannot be confirmed alive on this machine
// (an empty or garbled file, a file written on another computer) is doubtful:
// the operator is asked, with the lock's owner and age, whether to clear it.
namespace DatabaseLocks {

enum class LockState
{
    Free,
    Held,
    Doubtful
};

struct LockCheck
{
    LockState state = LockState::Free;
    QString path;
    QString owner; // who wrote the lock, as far as the file tells
    QDateTime written;

    // The question put to the operator for a doubtful lock.
    QString question(const QString& whatLocks) const;
};

// Shows a Yes/No question; true clears the lock. Empty: doubtful locks hold.
using AskToClear = std::function<bool(const QString& question)>;

// Reads one lock file: Free (missing, or stale here and then removed), Held
// or Doubtful.
LockCheck examine(const QString& path);

// Removes the program locks whose owner is confirmed dead on this machine
// (killed, crashed); live and doubtful ones stay. Returns how many it removed.
int clearDeadProgramLocks();

// Taken by each running main program for its whole run (one file per process,
// so that nothing stops a second instance).
class ProgramInUse
{
public:
    // Clears the dead programs' locks first.
    bool acquire();
    void release();
    // Whether acquire found the lock of a program that died with the
    // database open: its file is then checked whole before it is used.
    bool foundDeadProgram() const { return m_foundDeadProgram; }

private:
    std::unique_ptr<QLockFile> m_lock;
    bool m_foundDeadProgram = false;
};

// Why nothing can be written in `folder` (read-only folder or disk, full
// disk), in words an operator reads.
QString folderProblem(const QString& folder);

// Taken by the maintenance program while it works on the database file.
class MaintenanceRunning
{
public:
    // False when a main program has the database open or another maintenance
    // run is under way (or a doubtful lock is not cleared by ask).
    bool acquire(const AskToClear& ask = {});
    void release();
    ~MaintenanceRunning() { release(); }
    // Why acquire() failed when it was not another program: the data folder
    // is read-only or its disk is full (empty otherwise).
    const QString& problem() const { return m_problem; }

private:
    std::unique_ptr<QLockFile> m_lock;
    QString m_problem;
};

// Whether a main program (resp. a maintenance run) holds its lock; a doubtful
// lock counts as held unless ask clears it.
bool programRunning(const AskToClear& ask = {});
bool maintenanceRunning(const AskToClear& ask = {});

inline const QString kProgramLockOwner = QStringLiteral("信封打印程序");
inline const QString kMaintenanceLockOwner = QStringLiteral("数据维护程序");

} // namespace DatabaseLocks
