#pragma once

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

// Installed as an event filter on a viewport: tells whether it has been
// painted, so a figure ends at the first paint and not at show().
class PaintWatcher : public QObject
{
public:
    bool painted = false;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

// Asks the viewport for a paint and returns once it is painted.
inline void waitForPaint(PaintWatcher& watcher, QWidget* viewport)
{
    watcher.painted = false;
    viewport->update();
    while (!watcher.painted)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}
