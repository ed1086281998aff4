#include "postprocesscd.h"

namespace domainBim {

PostProcessCD::PostProcessCD(BimProject* project)
    : m_project(project)
{
}

PostProcessCD::~PostProcessCD() = default;

} // namespace domainBim
