#include "selectionsetscontainer.h"

#include <basic/identifiers.h>

namespace domainGeometry3D {

namespace {

void copyChildren(model::IContainer* source, model::IContainer* target)
{
    for (int i = 0; i < source->childCount(); ++i) {
        model::IContainerObject* child = source->childAt(i);
        model::IObject* object = child->getObject();
        if (auto* container = dynamic_cast<model::IContainer*>(child)) {
            const QString name = object ? object->getName() : QStringLiteral("newContainer");
            copyChildren(container, new SelectionSetsContainer(target, basic::createGuid(), name));
        } else {
            auto* reference = new model::HierarchyProxy(target, true);
            reference->setObject(object);
        }
    }
}

} // namespace

SelectionSetsContainer::SelectionSetsContainer(
    model::IContainer* parent, const QString& id, const QString& name)
    : model::IContainerObject(parent, true)
    , GeometricContainer(parent, id, name)
{
}

SelectionSetsContainer::SelectionSetsContainer(model::IContainer* parent)
    : SelectionSetsContainer(parent, QString(), QString())
{
}

SelectionSetsContainer::~SelectionSetsContainer() = default;

bool SelectionSetsContainer::acceptsChildType(const QString& type) const
{
    return type.trimmed().isEmpty();
}

bool SelectionSetsContainer::acceptsDrop(const QString& propertyKey) const
{
    return propertyKey.trimmed().isEmpty();
}

void SelectionSetsContainer::childrenChanged()
{
    if (!m_loading)
        setState(2);
}

void SelectionSetsContainer::copyStructureFrom(model::IContainer* source)
{
    deleteChildren();
    if (source)
        copyChildren(source, this);
}

} // namespace domainGeometry3D
