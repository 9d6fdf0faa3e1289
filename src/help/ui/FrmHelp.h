#pragma once

#include <QDialog>

class CaptionSkin;

// The help window: seven topics, each opening its help file in the viewer.
class FrmHelp : public QDialog
{
    Q_OBJECT
public:
    explicit FrmHelp(QWidget* parent = nullptr);

    // Opens a topic's file in the viewer and tells the operator over parent
    // when it could not.
    static void showTopic(QWidget* parent, const QString& file);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Opens one help topic and tells the operator when that failed.
    void openTopic(const QString& file);

    CaptionSkin* m_skin;
};
