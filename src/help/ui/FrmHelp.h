#pragma once

#include <QDialog>

class CaptionSkin;

// The help window: seven topics, each opening its help file in the viewer.
class FrmHelp : public QDialog
{
    Q_OBJECT
public:
    explicit FrmHelp(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CaptionSkin* m_skin;
};
