#pragma once

// Connects the windows that open one another across the program's parts
// (the main window's commands, the envelope form's buttons).
namespace WindowWiring {
void install();
}
