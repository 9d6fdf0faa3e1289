#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

// Lock files beside the database that keep the main program and the
// maintenance program apart: the maintenance program does not back up or
// restore while a main program has the database open, and the main program
// does not start while a backup, restore or compaction runs.
namespace DatabaseLocks {

// Taken by each running main program for its whole run (one file per process,
// so that nothing stops a second instance).
class ProgramInUse
{
public:
    bool acquire();
    void release();

private:
    std::unique_ptr<QLockFile> m_lock;
};

// Taken by the maintenance program while it works on the database file.
class MaintenanceRunning
{
public:
    // False when a main program has the database open or another maintenance
    // run is under way.
    bool acquire();
    void release();
    ~MaintenanceRunning() { release(); }

private:
    std::unique_ptr<QLockFile> m_lock;
};

bool programRunning();
bool maintenanceRunning();

} // namespace DatabaseLocks
