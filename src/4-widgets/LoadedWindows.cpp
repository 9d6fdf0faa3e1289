/*
 * Keeps guarded pointers in load order, each window once; a destroyed window leaves a null entry,
 * which is pruned before the list is searched or copied.
 */
#include "4-widgets/LoadedWindows.h"

namespace LoadedWindows {

namespace {
QList<QPointer<QWidget>> windows;

void prune()
{
    windows.removeAll(QPointer<QWidget>());
}
} // namespace

void add(QWidget* window)
{
    prune();
    if (!windows.contains(window))
        windows.append(window);
}

void remove(QWidget* window)
{
    windows.removeAll(QPointer<QWidget>(window));
    prune();
}

QList<QWidget*> all()
{
    prune();
    QList<QWidget*> list;
    for (const auto& w : windows)
        list.append(w.data());
    return list;
}

} // namespace LoadedWindows
