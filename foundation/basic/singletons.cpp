/*
 * Keeps a list of reset functions and runs them in registration order.
 */
#include "singletons.h"

#include <vector>

namespace basic {
namespace {

std::vector<SingletonReset>& resets()
{
    // Function-local, so that registrars running during static initialisation find it constructed.
    static std::vector<SingletonReset> functions;
    return functions;
}

} // namespace

void registerSingletonReset(SingletonReset reset)
{
    resets().push_back(reset);
}

void resetSingletons()
{
    for (SingletonReset reset : resets())
        reset();
}

} // namespace basic
