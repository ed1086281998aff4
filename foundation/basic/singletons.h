#pragma once

namespace basic {

// Process-wide singletons register one function that returns them to their state at
// program start; tests call resetSingletons() between cases.
using SingletonReset = void (*)();

void registerSingletonReset(SingletonReset reset);
void resetSingletons();

// Registers a reset function from a file-level static: `static basic::SingletonResetRegistrar r(&fn);`
class SingletonResetRegistrar
{
public:
    explicit SingletonResetRegistrar(SingletonReset reset) { registerSingletonReset(reset); }
};

} // namespace basic
