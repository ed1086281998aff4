/*
 * Implements the selection set node: its change tracking, the copying of a foreign tree into it
 * and the numbering of its identifiers. Changes reach the state word through setName and
 * childrenChanged, the latter staying silent while the loading flag is set. Copying and numbering
 * both recurse through the children, telling sub-sets from member references by dynamic_cast.
 */
#include "selectionsetscontainer.h"

#include <basic/identifiers.h>
#include <model/idmapping.h>

namespace domainGeometry3D {

namespace {

// NOLINTNEXTLINE(misc-no-recursion): walks the model tree
void copyChildren(model::IContainer* source, model::IContainer* target)
{
    // Each new node attaches itself to the target through its constructor, so no result is
    // returned. The target must lie outside the source, or the child count would keep growing
    // during the walk.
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

// IContainerObject is a virtual base, so this constructor must initialise it itself when a set is
// the complete object.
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

void SelectionSetsContainer::setName(const QString& name)
{
    if (name == getName())
        return;
    GeometricContainer::setName(name);
    // Setting an unread set to 2 would erase the 0 that marks its content as still to be read.
    if (getState() != 0)
        setState(2);
    else if (model::IContainer* parent = getParent())
        parent->setState(2);
}

void SelectionSetsContainer::childrenChanged()
{
    if (!m_loading)
        setState(2);
}

bool SelectionSetsContainer::copyStructureFrom(model::IContainer* source)
{
    // Tested before deleteChildren, as a source below this set would be destroyed by it. A null
    // source passes and just empties the set.
    if (source == this || (source && (isDescendantOf(source) || source->isDescendantOf(this))))
        return false;
    deleteChildren();
    if (source)
        copyChildren(source, this);
    return true;
}

// NOLINTNEXTLINE(misc-no-recursion): walks the model tree
void SelectionSetsContainer::addIdsToMapper(model::IdIndexMapper& mapper) const
{
    mapper.getIndex(getID());
    for (int i = 0; i < childCount(); ++i) {
        model::IContainerObject* child = childAt(i);
        if (auto* set = dynamic_cast<SelectionSetsContainer*>(child)) {
            // A set A with member m and a separately stored sub-set B holding x numbers A, m, B; x
            // is left to B's own file.
            if (set->getOwnFile() == 1)
                mapper.getIndex(set->getID());
            else
                set->addIdsToMapper(mapper);
        } else if (auto* element = dynamic_cast<model::Element*>(child->getObject())) {
            mapper.getIndex(element->getID());
        }
    }
}

} // namespace domainGeometry3D
