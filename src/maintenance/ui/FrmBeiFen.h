#pragma once

#include <QDialog>

// "数据维护": backup, restore and compaction of the database.
class FrmBeiFen : public QDialog
{
    Q_OBJECT
public:
    explicit FrmBeiFen(QWidget* parent = nullptr);

    void compact(); // Command3

Q_SIGNALS:
    // The backup or restore window is about to be shown (tests work it here).
    void childOpened(QDialog* window);

private:
    void openModal(QDialog* window);
};
