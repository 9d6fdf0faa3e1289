#pragma once

// Installs the real message boxes, file dialogs, printer-choice dialog and
// progress window.
namespace QtBackends {
void install();
}
