#pragma once

#include <QObject>

#include <functional>

namespace testSupport {

using TestFactory = std::function<QObject*()>;

// Enters a QtTest class into the test executable; every registered class runs in name order.
int registerTest(const char* name, TestFactory factory);

// Runs the registered test classes. "-class NAME" (repeatable) or the environment variable
// VELMAR_TEST_CLASS (comma-separated) restricts the run; the remaining arguments go to QtTest.
int runRegisteredTests(int argc, char** argv);

} // namespace testSupport

// Registers a QtTest class; put it after the class definition in its .cpp file.
#define VELMAR_TEST(Class)                                                                         \
    static const int velmarTestRegistration_##Class                                               \
        = testSupport::registerTest(#Class, [] { return static_cast<QObject*>(new Class); });
