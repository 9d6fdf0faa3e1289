#pragma once

#include <QDialog>

class QLineEdit;
class DriveList;
class FolderList;
class FileList;

// "数据恢复": replaces the database with a chosen backup.
class FrmFindBackFile : public QDialog
{
    Q_OBJECT
public:
    explicit FrmFindBackFile(QWidget* parent = nullptr);

    void restore(); // Command1

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QLineEdit* m_text1;
    DriveList* m_drive1;
    FolderList* m_dir1;
    FileList* m_file1;
};
