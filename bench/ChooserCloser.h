#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

// Closes the recipient chooser as soon as it is shown (cancelled): a
// benchmark times the search and the showing of the choice, not a clerk
// picking from it. Works while the object lives.
class ChooserCloser
{
public:
    ChooserCloser()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal->objectName() == QLatin1String("RecipientChooser"))
                modal->close();
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
};
