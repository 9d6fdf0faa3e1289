#pragma once

#include "7-app/ui/FrmMain.h"
#include "7-app/ui/Navigator.h"

#include <QDialog>
#include <QPointer>

class CaptionSkin;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The login window: picks an account, checks its password and opens the main
// window. Cancelling the start-up login ends the program.
class FrmLogin : public QDialog
{
    Q_OBJECT
public:
    // A successful login opens the main window through the navigator.
    explicit FrmLogin(Navigator& navigator, QWidget* parent = nullptr);

    // True for the login shown at start-up.
    bool mIsStart = false;

    // Shows the login modally; true when an operator logged in and the main
    // window is open.
    static bool ShowLogin(Navigator& navigator, bool isStart);

    void FillUserList();
    // The main window opened by a successful login.
    FrmMain* mainWindow() const { return m_main; }

    void reject() override; // Esc and the cancel button alike

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void login();
    void LogIn(int fid, const QString& loginName, const QString& userName, bool flag);
    void ShapeWindowByColour();

    Navigator& m_navigator;
    CaptionSkin* m_skin;
    QComboBox* m_user;
    QLineEdit* m_password;
    QPushButton* m_login;
    QPushButton* m_cancel;
    QLabel* m_hint;
    QImage m_picture;
    QPointer<FrmMain> m_main;
};
