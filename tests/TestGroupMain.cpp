// The main of one folder's test program: runs the test class the first
// argument names (ctest passes it), e.g. `qel_tests_envelope envelope_frmprintset`.
#include "support/TestRegistry.h"

int main(int argc, char* argv[])
{
    return TestRegistry::run(argc, argv);
}
