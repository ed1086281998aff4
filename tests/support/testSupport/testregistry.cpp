/*
 * Keeps a table of test factories, filled during static initialisation, from which the runner
 * builds the selected tests one after another and adds up their failures. Selections from the
 * environment and the command line are merged into one list, and an empty list selects everything.
 */
#include "testregistry.h"

#include <QByteArray>
#include <QTest>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace testSupport {
namespace {

// Registrations run as static initialisers of other source files, in no fixed order, so the table
// is made at its first use.
std::map<std::string, TestFactory>& registry()
{
    static std::map<std::string, TestFactory> tests;
    return tests;
}

} // namespace

int registerTest(const char* name, TestFactory factory)
{
    // A name registered twice keeps the later factory.
    registry()[name] = std::move(factory);
    return 0;
}

int runRegisteredTests(int argc, char** argv)
{
    std::vector<std::string> wanted;
    const QByteArray fromEnvironment = qgetenv("VELMAR_TEST_CLASS");
    for (const QByteArray& name : fromEnvironment.split(','))
        if (!name.isEmpty())
            wanted.push_back(name.toStdString());

    std::vector<char*> arguments;
    for (int i = 0; i < argc; ++i) {
        // A trailing "-class" without a name falls through to QtTest's arguments.
        if (std::string(argv[i]) == "-class" && i + 1 < argc) {
            wanted.push_back(argv[++i]);
            continue;
        }
        arguments.push_back(argv[i]);
    }

    int failures = 0;
    int ran = 0;
    for (const auto& entry : registry()) {
        if (!wanted.empty()) {
            bool selected = false;
            for (const std::string& name : wanted)
                selected = selected || name == entry.first;
            if (!selected)
                continue;
        }
        std::unique_ptr<QObject> test(entry.second());
        failures += QTest::qExec(test.get(), int(arguments.size()), arguments.data());
        ++ran;
    }
    // Without this, a misspelt name would run nothing and return 0, which reads as success.
    if (ran == 0 && !wanted.empty()) {
        qWarning("No registered test class matches the selection.");
        return 1;
    }
    return failures;
}

} // namespace testSupport
