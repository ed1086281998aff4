#include "navigatorprojectapi.h"

namespace velmarCore {

NavigatorProjectAPI::NavigatorProjectAPI(domainBim::BimProject* project)
    : ProjectAPI(project)
{
}

NavigatorProjectAPI::~NavigatorProjectAPI() = default;

} // namespace velmarCore
