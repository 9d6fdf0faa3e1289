/*
 * Keeps the main program and maintenance work apart by lock files in the data folder. Each main
 * program holds a file named after its process id, and maintenance holds a single common one.
 * Others find out whether a lock is held by briefly trying to take it.
 */
#include "db/DatabaseLocks.h"

#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QDir>

namespace DatabaseLocks {

namespace {
QString maintenanceLockPath()
{
    return AppPaths::dataFolder() + QStringLiteral("maintenance.lock");
}

// A lock file whose owner is alive cannot be taken; one left by a process
// that died is removed by tryLock.
bool isHeld(const QString& path)
{
    if (!QFile::exists(path))
        return false;
    QLockFile probe(path);
    // Zero means that age alone never makes a lock stale, so a program that has run for hours
    // still counts as running.
    probe.setStaleLockTime(0);
    if (probe.tryLock(0)) {
        probe.unlock();
        return false;
    }
    return probe.error() == QLockFile::LockFailedError;
}
} // namespace

bool ProgramInUse::acquire()
{
    QDir().mkpath(AppPaths::dataFolder());
    const QString path = AppPaths::dataFolder()
                         + QStringLiteral("inuse-%1.lock").arg(QCoreApplication::applicationPid());
    m_lock = std::make_unique<QLockFile>(path);
    m_lock->setStaleLockTime(0);
    return m_lock->tryLock(0);
}

void ProgramInUse::release()
{
    if (m_lock)
        m_lock->unlock();
    m_lock.reset();
}

bool programRunning()
{
    const QDir dir(AppPaths::dataFolder());
    const auto files = dir.entryList({QStringLiteral("inuse-*.lock")}, QDir::Files | QDir::Hidden);
    for (const QString& f : files) {
        if (isHeld(dir.filePath(f)))
            return true;
    }
    return false;
}

bool maintenanceRunning()
{
    return isHeld(maintenanceLockPath());
}

// Looks for running programs, takes the lock, then looks again. Without the second look, a program
// that started between the first look and the lock would go unnoticed.
bool MaintenanceRunning::acquire()
{
    if (programRunning())
        return false;
    QDir().mkpath(AppPaths::dataFolder());
    m_lock = std::make_unique<QLockFile>(maintenanceLockPath());
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        m_lock.reset();
        return false;
    }
    // A main program that started in between wins.
    if (programRunning()) {
        release();
        return false;
    }
    return true;
}

// May be called repeatedly: the destructor calls it again after an explicit release and then finds
// no lock.
void MaintenanceRunning::release()
{
    if (m_lock)
        m_lock->unlock();
    m_lock.reset();
}

} // namespace DatabaseLocks
