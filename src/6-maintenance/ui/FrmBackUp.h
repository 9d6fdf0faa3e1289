#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// "数据备份": copies the database file to a file typed or chosen with the
// standard file dialog.
class FrmBackUp : public QDialog
{
    Q_OBJECT
public:
    explicit FrmBackUp(QWidget* parent = nullptr);

    void backUp();     // Command1
    void chooseFile(); // Browse1

private:
    QLineEdit* m_text1;
};
