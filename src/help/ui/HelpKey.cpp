/*
 * Catches F1 for the whole program with one event filter on the application object and chooses the
 * help topic by the object name of the window in front, a modal dialog before the active window.
 */
#include "help/ui/HelpKey.h"

#include "help/HelpTopics.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

void HelpKey::install()
{
    // One filter is enough for the process, so later calls do nothing. It is a child of qApp, so
    // the QApplication must exist first.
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
        // A key event reaches the filter once per widget it passes; answer
        // only the window that holds the focus.
        QWidget* front = QApplication::activeModalWidget();
        if (!front)
            front = QApplication::activeWindow();
        QWidget* widget = static_cast<QWidget*>(watched);
        if (front && widget->window() == front && widget == QApplication::focusWidget()) {
            HelpTopics::OpenHelpTopic(front, HelpTopics::fileForWindow(front->objectName()));
            return true;
        }
        // With no focused widget the key goes to the window itself, so the window answers instead.
        if (front && !QApplication::focusWidget() && widget == front) {
            HelpTopics::OpenHelpTopic(front, HelpTopics::fileForWindow(front->objectName()));
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
