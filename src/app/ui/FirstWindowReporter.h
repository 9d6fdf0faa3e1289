#pragma once

// For the start-up benchmark: when the environment variable
// QEL_REPORT_FIRST_WINDOW is set, the program prints "first-window-shown" on
// standard output as soon as its first window is shown, and ends at once,
// after beforeEnd (which removes what the run would otherwise leave behind).
#include <functional>

namespace FirstWindowReporter {
void installIfRequested(std::function<void()> beforeEnd = {});
}
