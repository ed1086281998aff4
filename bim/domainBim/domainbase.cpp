#include "domainbase.h"

namespace domainBim {

int DomainBase::writeProject(const QString&, basic::IProgress*)
{
    return 0;
}

int DomainBase::writePropertyPrograms(const QString&)
{
    return 0;
}

} // namespace domainBim
