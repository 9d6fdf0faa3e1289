#include "4-widgets/LoadedWindows.h"

#include "2-db/Database.h"

#include <QApplication>
#include <QDialog>

namespace LoadedWindows {

namespace {
QList<QPointer<QWidget>> windows;
bool exiting = false;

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

void ExitProgram()
{
    exiting = true;
    prune();
    for (qsizetype i = windows.size() - 1; i >= 0; --i) {
        QWidget* w = windows.value(i).data();
        if (!w)
            continue;
        // A modal dialog leaves its own event loop; every window goes.
        if (auto* dialog = qobject_cast<QDialog*>(w))
            dialog->reject();
        w->close();
        w->deleteLater();
    }
    windows.clear();
    Database::close();
    QCoreApplication::exit(0);
}

bool exitRequested()
{
    return exiting;
}

void resetExitRequest()
{
    exiting = false;
}

} // namespace LoadedWindows
