/*
 * Creates containers, generic objects and proxies in geometry models. The three creators that take
 * a parent identifier share createObject, which does the lookups and refusals and calls back into
 * a small lambda for the construction. Every new object is entered in its model's repository and
 * the model is marked modified, with the tree changes held in a TreeReset where wanted.
 */
#include "domaingeometry.h"

#include <basic/identifiers.h>
#include <domainGeometry3D/genericelement.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometricproxy.h>
#include <domainGeometry3D/geometrymodel.h>
#include <model/fileobjectids.h>
#include <model/propertyprovider.h>

namespace domainBim {

namespace {

// Tests one bit of the rights mask, so other rights in the mask do not matter.
bool allowsWriting(const domainGeometry3D::Model* model)
{
    return (model->getDefaultAccessRights() & model::PropertyAccessRights::AccessChangeValues) != 0;
}

// Keeps the project's tree in one reset while objects join it, when asked to.
class TreeReset
{
public:
    // Inactive means a null project, and then neither end of the scope does anything. Callers that
    // already hold a reset open pass false.
    TreeReset(domainGeometry3D::Project& project, bool active)
        : m_project(active ? &project : nullptr)
    {
        if (m_project)
            m_project->startReset();
    }
    // Ending the reset here covers early returns too, such as the one in createObject when `make`
    // gives null.
    ~TreeReset()
    {
        if (m_project)
            m_project->finishReset();
    }
    // A copy would finish the same reset a second time.
    TreeReset(const TreeReset&) = delete;
    TreeReset& operator=(const TreeReset&) = delete;

private:
    domainGeometry3D::Project* m_project;
};

} // namespace

domainGeometry3D::GeometricContainer* DomainGeometry::createContainer(
    const QString& modelName, const QString& containerName, int& status)
{
    domainGeometry3D::Model* target = m_project.getModelByName(modelName);
    if (!target)
        target = createModel(modelName, false, QString(), QString());
    // Looked up before the rights are tested, so a container that exists is returned even from a
    // model that allows no writing.
    if (domainGeometry3D::GeometricContainer* existing
        = target->getContainerByName(containerName)) {
        status = 1;
        return existing;
    }
    if (!allowsWriting(target)) {
        status = -1;
        return nullptr;
    }
    TreeReset reset(m_project, true);
    auto* container = new domainGeometry3D::GeometricContainer(
        target->getRootContainer(), basic::createId(), containerName);
    model::addOwnObject(*target->getRepository(), container);
    target->getMetaData().setModified();
    return container;
}

QString DomainGeometry::createObject(const QString& parentId, ParentKind kind, bool rootAllowed,
    bool resetTree, const std::function<model::Element*(model::IContainer*)>& make)
{
    // The checks run from the identifier to the model, and each has its own answer. Nothing has
    // been changed and no reset started while they run.
    model::Element* object = m_project.findObject(parentId, nullptr);
    if (!object)
        return QStringLiteral("-1");
    model::IContainer* parent = kind == ParentKind::GeometricContainer
        ? dynamic_cast<domainGeometry3D::GeometricContainer*>(object)
        : dynamic_cast<model::IContainer*>(object);
    if (!parent)
        return QStringLiteral("-2");
    domainGeometry3D::Model* holder = m_project.findModelOfObject(object);
    // Only createSubContainer passes `rootAllowed` as true; generic objects and proxies need a
    // container below the root.
    if (!holder || (!rootAllowed && holder->getRootContainer() == parent) || !allowsWriting(holder))
        return QString();

    TreeReset reset(m_project, resetTree);
    model::Element* created = make(parent);
    if (!created)
        return QString();
    // The constructor got only the parent; the repository entry is what makes the object findable
    // by the identifier returned below.
    model::addOwnObject(*holder->getRepository(), created);
    holder->getMetaData().setModified();
    return created->getID();
}

QString DomainGeometry::createGenericObject(
    const QString& parentId, const QString& name, bool resetTree)
{
    return createObject(
        parentId, ParentKind::AnyContainer, false, resetTree, [&name](model::IContainer* parent) {
            return new domainGeometry3D::GenericElement(parent, basic::createId(), name);
        });
}

QString DomainGeometry::createProxy(const QString& parentId, const QString& name, bool resetTree)
{
    return createObject(parentId, ParentKind::GeometricContainer, false, resetTree,
        [&name](model::IContainer* parent) {
            return new domainGeometry3D::GeometricProxy(parent, basic::createId(), name);
        });
}

QString DomainGeometry::createSubContainer(
    const QString& parentId, const QString& name, bool resetTree, const QString& containerId)
{
    // The lambda captures by reference, which holds because createObject calls it before returning
    // and does not keep it. The return type is spelled out because the two returns differ in type.
    return createObject(parentId, ParentKind::GeometricContainer, true, resetTree,
        [&](model::IContainer* parent) -> model::Element* {
            // A second object under a taken identifier would hide the first one in the
            // repository.
            if (!containerId.isEmpty() && m_project.findObject(containerId, nullptr))
                return nullptr;
            return new domainGeometry3D::GeometricContainer(
                parent, containerId.isEmpty() ? basic::createId() : containerId, name);
        });
}

} // namespace domainBim
