#pragma once

// Ending the program, which only the app layer does: the windows below it
// ask through the Navigator or return to Startup, never quit themselves.
namespace ProgramExit {
// Unloads every loaded window (LoadedWindows), the most recently loaded first,
// closes the database and ends the event loop. Nothing after it asks the
// operator anything.
void ExitProgram();
// Whether ExitProgram ran (main then leaves without entering the event loop).
bool exitRequested();
void resetExitRequest();
} // namespace ProgramExit
