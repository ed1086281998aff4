#include "coreapi.h"

namespace domainBim {

CoreAPI::CoreAPI(BimProject* project, QObject* parent)
    : QObject(parent)
    , m_project(project)
{
    setObjectName(QStringLiteral("velmarAPI"));
}

CoreAPI::~CoreAPI() = default;

} // namespace domainBim
