#pragma once

#include <QDialog>

class QLineEdit;

// "数据恢复": replaces the database with a backup chosen with the standard
// file dialog.
class FrmFindBackFile : public QDialog
{
    Q_OBJECT
public:
    explicit FrmFindBackFile(QWidget* parent = nullptr);

    void restore();    // Command1
    void chooseFile(); // Browse1

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QLineEdit* m_text1;
};
