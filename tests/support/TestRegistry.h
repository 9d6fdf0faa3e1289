#pragma once

#include <string>
#include <vector>

// The test classes of one folder run from one program: each class registers
// itself under its ctest name (<folder>_<file name without test_>), and the
// program's main runs the class its first argument names.
namespace TestRegistry {

using Runner = int (*)(int argc, char* argv[]);

// sourceFile is the test's __FILE__; returns true so it can initialise a static.
bool add(const char* sourceFile, Runner run);
// "tests/envelope/test_frmprintset.cpp" -> "envelope_frmprintset"
std::string nameOf(const std::string& sourceFile);
// Runs the named class with the remaining arguments (argv[0] becomes the test's
// name, as when it was a program of its own); 2 when no class has that name.
int run(int argc, char* argv[]);
std::vector<std::string> names();

} // namespace TestRegistry
