/*
 * Keeps one process-wide flag, changed by static calls on a single object created on first use,
 * whose signals tell listeners.
 */
#include "contentgate.h"

#include <basic/singletons.h>

namespace model {

namespace {

const basic::SingletonResetRegistrar gateReset(&ContentGate::reset);

} // namespace

ContentGate& ContentGate::instance()
{
    static ContentGate gate;
    return gate;
}

bool ContentGate::isLocked()
{
    return instance().m_locked;
}

void ContentGate::lock()
{
    ContentGate& gate = instance();
    // Set before the signal, so that directly connected slots already see isLocked() return true.
    gate.m_locked = true;
    emit gate.locked();
}

void ContentGate::unlock()
{
    ContentGate& gate = instance();
    if (!gate.m_locked)
        return;
    gate.m_locked = false;
    emit gate.unlocked();
}

void ContentGate::reset()
{
    instance().m_locked = false;
}

} // namespace model
