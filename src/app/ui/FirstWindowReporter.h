#pragma once

// For the start-up benchmark: when the environment variable
// QEL_REPORT_FIRST_WINDOW is set, the program prints "first-window-shown" on
// standard output as soon as its first window is shown, and ends.
namespace FirstWindowReporter {
void installIfRequested();
}
