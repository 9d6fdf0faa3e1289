#include "7-app/ui/ProgramExit.h"

#include "2-db/Database.h"
#include "4-widgets/LoadedWindows.h"

#include <QCoreApplication>
#include <QDialog>
#include <QPointer>

namespace ProgramExit {

namespace {
bool exiting = false;
}

void ExitProgram()
{
    exiting = true;
    QList<QPointer<QWidget>> windows;
    for (QWidget* w : LoadedWindows::all())
        windows.append(w);
    for (qsizetype i = windows.size() - 1; i >= 0; --i) {
        QWidget* w = windows.at(i).data();
        if (!w)
            continue; // went with a window closed before it
        // A modal dialog leaves its own event loop; every window goes.
        if (auto* dialog = qobject_cast<QDialog*>(w))
            dialog->reject();
        w->close();
        w->deleteLater();
        LoadedWindows::remove(w);
    }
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

} // namespace ProgramExit
