#pragma once

#include <QDialog>

class CaptionSkin;
class QFrame;
class QGroupBox;
class QLabel;

// The welcome window shown before the login at every start. However it is
// closed, the start goes on with the login.
class FrmTips : public QDialog
{
    Q_OBJECT
public:
    explicit FrmTips(QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void highlight(QObject* hot);

    CaptionSkin* m_skin;
    QLabel* m_enter;
    QLabel* m_site;
    QLabel* m_picture;
    QGroupBox* m_noticeFrame;
    QLabel* m_notice;
    QFrame* m_enterLine;
    QFrame* m_siteLine;
};
