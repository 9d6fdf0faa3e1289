#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

// The program's loaded windows in the order they loaded, so the program can
// unload them last-loaded first when it ends.
namespace LoadedWindows {
void add(QWidget* window);
void remove(QWidget* window);
QList<QWidget*> all();

// Unloads every loaded window, the most recently loaded first, closes the
// database and ends the event loop. Nothing after it asks the operator
// anything.
void ExitProgram();
// Whether ExitProgram ran (main then leaves without entering the event loop).
bool exitRequested();
void resetExitRequest();
} // namespace LoadedWindows
