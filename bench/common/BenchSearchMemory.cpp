// Every benchmark's process makes the search memory the program's main
// makes at start-up, for the whole of its run.
#include "3-components/SearchMemory.h"

#include <QCoreApplication>

namespace {
SearchMemory searchMemory;
// Released with the application, as the program's own (made after its
// QApplication) is: a column read still running on its thread is stopped and
// waited for while the SQL driver is whole, not during the statics' end.
const bool releasedWithTheApplication = [] {
    qAddPostRoutine([] { searchMemory.releaseAll(); });
    return true;
}();
} // namespace
