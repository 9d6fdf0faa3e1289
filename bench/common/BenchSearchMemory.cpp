// Every benchmark's process makes the search memory the program's main
// makes at start-up, for the whole of its run.
#include "3-components/SearchMemory.h"

namespace {
SearchMemory searchMemory;
}
