/*
 * Keeps one process-wide map from test name to runner, which add() fills during static
 * initialisation and run() reads once main has started. nameOf() derives the key from a source
 * path. run() looks up its first argument, rebuilds the argument list without it and hands over to
 * the runner.
 */
#include "TestRegistry.h"

#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

std::map<std::string, TestRegistry::Runner>& runners()
{
    // Built on first use, so add() works whatever order the statics of the test files are
    // initialised in.
    static std::map<std::string, TestRegistry::Runner> all; // filled before main
    return all;
}

} // namespace

namespace TestRegistry {

bool add(const char* sourceFile, Runner run)
{
    const std::string name = nameOf(sourceFile);
    // emplace keeps the first entry on a duplicate name, so without the abort the second class
    // would silently not run.
    if (!runners().emplace(name, run).second) {
        std::fprintf(stderr, "two test classes are named %s\n", name.c_str());
        std::abort();
    }
    return true;
}

std::string nameOf(const std::string& sourceFile)
{
    const auto fileStart = sourceFile.find_last_of("/\\");
    const std::string folderPart =
        fileStart == std::string::npos ? std::string() : sourceFile.substr(0, fileStart);
    std::string file =
        fileStart == std::string::npos ? sourceFile : sourceFile.substr(fileStart + 1);
    const auto folderStart = folderPart.find_last_of("/\\");
    const std::string folder =
        folderStart == std::string::npos ? folderPart : folderPart.substr(folderStart + 1);
    if (file.rfind("test_", 0) == 0)
        file.erase(0, 5);
    // Cuts at the first dot, so "test_a.b.cpp" gives "a".
    if (const auto dot = file.find('.'); dot != std::string::npos)
        file.erase(dot);
    return folder + "_" + file;
}

std::vector<std::string> names()
{
    std::vector<std::string> all;
    for (const auto& entry : runners())
        all.push_back(entry.first);
    return all;
}

int run(int argc, char* argv[])
{
    const auto found = argc > 1 ? runners().find(argv[1]) : runners().end();
    if (found == runners().end()) {
        std::fprintf(stderr, "usage: %s TEST [Qt Test options]\ntests:\n", argv[0]);
        for (const auto& name : names())
            std::fprintf(stderr, "  %s\n", name.c_str());
        return 2;
    }
    // The test sees itself as the program it names (application name, temporary
    // folder names), followed by its own options.
    std::string program = argv[0];
    const auto slash = program.find_last_of('/');
    program =
        (slash == std::string::npos ? std::string() : program.substr(0, slash + 1)) + found->first;
    std::vector<char*> args{program.data()};
    for (int i = 2; i < argc; ++i)
        args.push_back(argv[i]);
    // argv ends in a null pointer that argc does not count: "prog envelope_x -v2" has argc 3 and
    // becomes two arguments plus the null.
    args.push_back(nullptr);
    return found->second(argc - 1, args.data());
}

} // namespace TestRegistry
