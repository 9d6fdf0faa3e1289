#pragma once

// Included before every test file (through the tests' precompiled header):
// QTEST_MAIN, QTEST_GUILESS_MAIN and QTEST_APPLESS_MAIN register the test class
// with TestRegistry instead of writing a main, so the test files of a folder
// link into one program (tests/TestGroupMain.cpp) and each stays as written.
#include "TestRegistry.h"

#include <QtTest>

// The registration's name is numbered: a unity batch compiles several test
// files as one.
#define QEL_TEST_JOIN_(a, b) a##b
#define QEL_TEST_JOIN(a, b) QEL_TEST_JOIN_(a, b)
#undef QTEST_MAIN_WRAPPER
#define QTEST_MAIN_WRAPPER(TestObject, ...)                                                        \
    [[maybe_unused]] static const bool QEL_TEST_JOIN(registeredTestClass, __COUNTER__) =           \
        TestRegistry::add(__FILE__, [](int argc, char* argv[]) -> int {                            \
            QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                     \
            __VA_ARGS__                                                                            \
            TestObject tc;                                                                         \
            QTEST_SET_MAIN_SOURCE_PATH                                                             \
            return QTest::qExec(&tc, argc, argv);                                                  \
        });
