#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class DriveList;
class FolderList;

// "数据备份": copies the database file to a chosen file.
class FrmBackUp : public QDialog
{
    Q_OBJECT
public:
    explicit FrmBackUp(QWidget* parent = nullptr);

    void backUp(); // Command1

private:
    QLineEdit* m_text1;
    DriveList* m_drive1;
    FolderList* m_dir1;
};
