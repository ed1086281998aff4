/*
 * Sets up the script object and its lookups. findElement and findContainer both go through
 * findObject and cast its result, so they share its rules.
 */
#include "coreapi.h"

#include "bimproject.h"

#include <model/element.h>

namespace domainBim {

CoreAPI::CoreAPI(BimProject* project, QObject* parent)
    : QObject(parent)
    , m_project(project)
{
    setObjectName(QStringLiteral("velmarAPI"));
}

CoreAPI::~CoreAPI() = default;

model::Element* CoreAPI::findElement(const QString& id, int domainMask) const
{
    return dynamic_cast<model::Element*>(findObject(id, domainMask));
}

model::IContainerObject* CoreAPI::findObject(const QString& id, int domainMask) const
{
    // Without a project or with an empty mask the answer is null, and the casts in the callers
    // keep it null.
    if (!m_project || domainMask == 0)
        return nullptr;
    int mask = domainMask;
    return dynamic_cast<model::IContainerObject*>(m_project->findObject(id, mask));
}

model::IContainer* CoreAPI::findContainer(const QString& id, int domainMask) const
{
    return dynamic_cast<model::IContainer*>(findObject(id, domainMask));
}

} // namespace domainBim
