#pragma once

#include <QDialog>

class CaptionSkin;

// The help topics window: seven topics, each opening its page in the help
// window (or in the external viewer of the settings).
class FrmHelp : public QDialog
{
    Q_OBJECT
public:
    explicit FrmHelp(QWidget* parent = nullptr);

    // Opens a topic's page in the help window over parent (or in the external
    // viewer of the settings) and tells the operator when that failed.
    static void showTopic(QWidget* parent, const QString& page);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Opens one help topic and tells the operator when that failed.
    void openTopic(const QString& page);

    CaptionSkin* m_skin;
};
