// The main of one folder's test program: runs the test class the first
// argument names (ctest passes it), e.g. `qel_tests_envelope envelope_frmprintset`.
#include "3-components/SearchMemory.h"
#include "support/TestRegistry.h"

int main(int argc, char* argv[])
{
    SearchMemory
        searchMemory; // as the program makes it at start-up (each TestAppFolder a fresh one)
    return TestRegistry::run(argc, argv);
}
