#pragma once

#include <QDialog>

class CaptionSkin;
class QLineEdit;
class QPushButton;

// Changes (or removes) the password of the logged-in operator's account.
class FrmChgPwd : public QDialog
{
    Q_OBJECT
public:
    explicit FrmChgPwd(QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void change();

    CaptionSkin* m_skin;
    QLineEdit* m_operator;
    QLineEdit* m_old;
    QLineEdit* m_new;
    QLineEdit* m_repeat;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};
