#include "6-help/ui/HelpKey.h"

#include "6-help/HelpTopics.h"
#include "6-help/ui/FrmHelp.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

void HelpKey::install()
{
    static HelpKey* key = nullptr;
    if (key)
        return;
    key = new HelpKey(qApp);
    qApp->installEventFilter(key);
}

bool HelpKey::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1 &&
        watched->isWidgetType()) {
        // The first widget of the front window that sees the key answers it,
        // so a key passed on to the parents opens the topic only once.
        QWidget* front = QApplication::activeModalWidget();
        if (!front)
            front = QApplication::activeWindow();
        if (front && static_cast<QWidget*>(watched)->window() == front) {
            FrmHelp::showTopic(front, HelpTopics::pageForWindow(front->objectName()));
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
