/*
 * Lets a tree node answer for another geometric object, and ties such nodes to their targets. A
 * proxy starts with an identifier; the walk over the tree looks it up in the project and sets the
 * pointer. While a pointer is set, setReferencedId leaves the identifier alone.
 */
#include "geometricproxy.h"

#include <model/project.h>

namespace domainGeometry3D {

GeometricProxy::GeometricProxy(model::IContainer* parent, const QString& id, const QString& name)
    : model::IContainerObject(parent, true)
    , GeometryBaseElement(parent, id, name)
    , model::IContainer(parent, true)
{
}

GeometricProxy::~GeometricProxy() = default;

model::IObject* GeometricProxy::getObject()
{
    return m_referencedObject;
}

bool GeometricProxy::acceptsChildType(const QString& type) const
{
    return model::IContainer::acceptsChildType(type);
}

void GeometricProxy::setReferencedId(const QString& id)
{
    if (!m_referencedObject)
        m_referencedId = id;
}

// NOLINTNEXTLINE(misc-no-recursion): walks the model tree
void resolveGeometricProxies(model::IContainer* root, model::IProject& project)
{
    if (!root)
        return;
    for (int i = 0; i < root->countedChildCount(); ++i) {
        model::IContainerObject* child = root->childAt(i);
        auto* proxy = dynamic_cast<GeometricProxy*>(child);
        // A proxy with a target or without an identifier is passed over, so a repeated walk
        // retries only the unresolved ones.
        if (proxy && !proxy->getReferencedObject() && !proxy->getReferencedId().isEmpty()) {
            auto* target = dynamic_cast<GeometryBaseElement*>(
                project.findObject(proxy->getReferencedId(), nullptr));
            if (target)
                proxy->setReferencedObject(target);
        }
        // For a leaf the cast gives null, and the check on entry ends the descent.
        resolveGeometricProxies(dynamic_cast<model::IContainer*>(child), project);
    }
}

} // namespace domainGeometry3D
