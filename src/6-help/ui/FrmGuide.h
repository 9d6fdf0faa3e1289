#pragma once

#include <QDialog>

class CaptionSkin;

// The quick guide to filling in an envelope: numbered hints.
class FrmGuide : public QDialog
{
    Q_OBJECT
public:
    explicit FrmGuide(QWidget* parent = nullptr);

    static QStringList hints();

private:
    CaptionSkin* m_skin;
};
