#include "tools4d.h"

namespace domainBim {

Tools4D::Tools4D(BimProject* project)
    : m_project(project)
{
}

Tools4D::~Tools4D() = default;

} // namespace domainBim
