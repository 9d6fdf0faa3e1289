/*
 * Opens the backup and restore windows modally and ties them to the requests of the maintenance
 * window.
 */
#include "6-maintenance/app/MaintenanceNavigator.h"

#include "6-maintenance/ui/FrmBackUp.h"
#include "6-maintenance/ui/FrmBeiFen.h"
#include "6-maintenance/ui/FrmFindBackFile.h"

void MaintenanceNavigator::openBackup(QWidget* owner)
{
    FrmBackUp window(owner);
    window.exec();
}

void MaintenanceNavigator::openRestore(QWidget* owner)
{
    FrmFindBackFile window(owner);
    window.exec();
}

void MaintenanceNavigator::answerRequestsOf(FrmBeiFen* window)
{
    // The connection ends with the window, but the navigator must outlive it. The openers are
    // virtual, so an override gets the request.
    QObject::connect(window, &FrmBeiFen::backupRequested, window,
                     [this, window] { openBackup(window); });
    QObject::connect(window, &FrmBeiFen::restoreRequested, window,
                     [this, window] { openRestore(window); });
}
