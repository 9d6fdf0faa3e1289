#pragma once

#include <QDialog>

// "数据维护": backup, restore and compaction of the database; the main window
// of the maintenance program.
class FrmBeiFen : public QDialog
{
    Q_OBJECT
public:
    explicit FrmBeiFen(QWidget* parent = nullptr);

    void compact(); // Command3

Q_SIGNALS:
    // 数据备份 and 数据恢复 open their windows through whoever answers these
    // (the maintenance program's MaintenanceNavigator).
    void backupRequested();
    void restoreRequested();
};
