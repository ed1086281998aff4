#include "domainqto.h"

#include <domainBim/bimproject.h>

namespace domainBim {

DomainQto::DomainQto(BimProject* owner, domainGeometry3D::Project* geometry)
    : DomainOf(owner, owner, geometry)
{
    connectProvider();
}

} // namespace domainBim
