#pragma once

// For the start-up benchmark and the install test: when the environment
// variable QEL_REPORT_FIRST_WINDOW is set, the program prints
// "first-window-shown" on standard output as soon as its first window is
// shown, and ends. When the variable names a window (QEL_REPORT_FIRST_WINDOW=
// FrmLogin), the dialogs before it are closed as a user would, and the line
// "first-window-shown FrmLogin" is printed when that window shows. beforeEnd
// runs first, so the run leaves nothing behind.
#include <functional>

namespace FirstWindowReporter {
void installIfRequested(std::function<void()> beforeEnd = {});
}
