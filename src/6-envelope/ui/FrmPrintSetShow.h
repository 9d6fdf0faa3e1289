#pragma once

#include <QDialog>

class QLabel;

// The three illustration windows of the print position settings
// (FrmPrintSetShow1: placing the envelope, 2: whole-page offset, 3: moving
// one item). A click on the picture closes the window. The Navigator opens
// them when the settings window asks (FrmPrintSet::illustrationRequested).
class FrmPrintSetShow : public QDialog
{
    Q_OBJECT
public:
    explicit FrmPrintSetShow(int which, QWidget* parent = nullptr);

    QLabel* picture() const { return m_picture; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* m_picture;
};
