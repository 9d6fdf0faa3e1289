#pragma once

#include <QDialog>

class CaptionSkin;

// The about window: version, description and the maker's site.
class frmAbout : public QDialog
{
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);

private:
    CaptionSkin* m_skin;
};
