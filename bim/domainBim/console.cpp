/*
 * Passes a script's texts to the owner's progress interface: log as status, error as error, append
 * as message. The owner, used unchecked, must outlive the console.
 */
#include "console.h"

#include <basic/progress.h>

namespace domainBim {

Console::Console(basic::IProgressDelegate* owner)
    : m_owner(owner)
{
}

Console::~Console() = default;

void Console::log(const QString& text)
{
    m_owner->progressStatus(text);
}

void Console::error(const QString& text)
{
    m_owner->progressError(text);
}

void Console::append(const QString& text)
{
    m_owner->progressMessage(text);
}

} // namespace domainBim
