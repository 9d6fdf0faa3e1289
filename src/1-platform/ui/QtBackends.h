#pragma once

// Installs the real message boxes, file dialogs and printer-choice dialog.
namespace QtBackends {
void install();
}
