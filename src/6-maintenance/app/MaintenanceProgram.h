#pragma once

// What the maintenance program installs before its first window, as the
// envelope printer does: Qt's own texts in Chinese (its file dialogs), the
// Chinese faces, the real message boxes and dialogs, and F1.
namespace DatabaseLocks {
class MaintenanceRunning;
}

namespace MaintenanceProgram {
void prepare();

// Takes the maintenance lock for the program's whole run, so the envelope
// printer refuses to start while it is open. False, with the operator told,
// while the envelope printer has the database open.
bool holdDatabase(DatabaseLocks::MaintenanceRunning& lock);
// Gives it back (at the end of the run).
void releaseDatabase(DatabaseLocks::MaintenanceRunning& lock);
} // namespace MaintenanceProgram
