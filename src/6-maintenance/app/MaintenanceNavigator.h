#pragma once

class FrmBeiFen;
class QWidget;

// The maintenance program's one place that creates windows, as the envelope
// printer's Navigator is: FrmBeiFen only asks (backupRequested,
// restoreRequested) and this answers with the window, modally over its owner.
// Tests override the openers to record what was asked for.
class MaintenanceNavigator
{
public:
    virtual ~MaintenanceNavigator() = default;

    virtual void openBackup(QWidget* owner);  // FrmBackUp (数据备份)
    virtual void openRestore(QWidget* owner); // FrmFindBackFile (数据恢复)

    // Connects the maintenance window's requests to this navigator.
    void answerRequestsOf(FrmBeiFen* window);
};
