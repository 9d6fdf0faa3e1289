#pragma once

#include <QAction>
#include <QToolBar>

// A toolbar button keyed by its object name (the key tests and code find it by).
inline QAction* addToolAction(QToolBar* bar, const char* key, const QString& caption,
                              const QString& tip = QString())
{
    QAction* action = bar->addAction(caption);
    action->setObjectName(QString::fromLatin1(key));
    if (!tip.isEmpty())
        action->setToolTip(tip);
    return action;
}
