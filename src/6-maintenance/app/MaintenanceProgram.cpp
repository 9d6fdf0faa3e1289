/*
 * Sets up the application's look, texts and help key, and holds the maintenance lock together with
 * a flag that says it is held for the whole run. Each successful holdDatabase is to be matched by
 * releaseDatabase with the same lock.
 */
#include "6-maintenance/app/MaintenanceProgram.h"

#include "1-platform/FontSubstitutes.h"
#include "1-platform/ui/QtBackends.h"
#include "1-platform/ui/QtTranslations.h"
#include "2-db/DatabaseLocks.h"
#include "4-widgets/ProgramPictures.h"
#include "6-help/ui/HelpKey.h"
#include "6-maintenance/ui/MaintenanceMessages.h"

#include <QApplication>

void MaintenanceProgram::prepare()
{
    QApplication::setWindowIcon(ProgramPictures::programIcon());
    FontSubstitutes::install();
    QtTranslations::install();
    HelpKey::install();
    QtBackends::install();
}

bool MaintenanceProgram::holdDatabase(DatabaseLocks::MaintenanceRunning& lock)
{
    if (!MaintenanceMessages::acquire(lock, nullptr))
        return false;
    MaintenanceMessages::lockHeldForTheRun() = true;
    return true;
}

void MaintenanceProgram::releaseDatabase(DatabaseLocks::MaintenanceRunning& lock)
{
    // Cleared before the release, so the flag never claims a lock already given back.
    MaintenanceMessages::lockHeldForTheRun() = false;
    lock.release();
}
