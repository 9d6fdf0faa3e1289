#pragma once

#include "4-widgets/AddEditButtons.h"

#include <QDialog>
#include <optional>

class CaptionSkin;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

// Lists the operator accounts and adds, edits and deletes them (the built-in
// account cannot be deleted). Add and edit are two-step buttons.
class FrmUserManager : public QDialog
{
    Q_OBJECT
public:
    explicit FrmUserManager(QWidget* parent = nullptr);

    void ReloadUserGrid();
    // row counts from 1, as the grid's rows are numbered for the operator.
    void ShowSelectedUser(int row);

    void reject() override; // the close box and Esc close like "关  闭"

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void add();
    void edit();
    void remove();
    void closeOrCancel();
    bool checkLoginName(int exceptFid, const QString& errorCaption);
    bool checkFirstPassword();
    void setEntryEnabled(bool enabled);
    void writeRow(int row, int fid);
    int filledRows() const;
    int currentRow() const; // 1-based, 0 for none

    CaptionSkin* m_skin;
    QGroupBox* m_entry;
    QLineEdit* m_loginName;
    QLineEdit* m_userName;
    QPlainTextEdit* m_memo;
    // A new account's first password, typed twice (only while adding).
    QLineEdit* m_password;
    QLineEdit* m_password2;
    QLineEdit* m_userId;
    QPushButton* m_add;
    QPushButton* m_edit;
    QPushButton* m_delete;
    QPushButton* m_close;
    std::optional<AddEditButtons> m_steps;
    QGroupBox* m_listFrame;
    QTableWidget* m_grid;
};
