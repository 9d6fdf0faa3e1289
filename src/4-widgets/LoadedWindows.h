#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

// The program's loaded windows in the order they loaded, so the program can
// unload them last-loaded first when it ends (7-app/ui/ProgramExit).
namespace LoadedWindows {
void add(QWidget* window);
void remove(QWidget* window);
QList<QWidget*> all();
} // namespace LoadedWindows
