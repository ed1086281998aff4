#pragma once

#include "projectfixtures.h"

#include <domainGeometry3D/selectionsetscontainer.h>
#include <domainGeometry3D/selectionsettree.h>

#include <model/property.h>
#include <model/propertytype.h>

namespace setFixtures {

using domainGeometry3D::SelectionSetsContainer;
using domainGeometry3D::SelectionSetTree;

// One model "house": a plain container "storey" with the cubes "a" and "b", a composite
// container "wall" with the cube "w", and the cube "loose" under the root; and the project's
// selection-set tree.
struct SetSite : projectFixtures::Site
{
    SetSite()
    {
        model = addModel(QStringLiteral("house"), 0);
        storey = addContainer(model, model->getRoot(), QStringLiteral("storey"));
        a = addCube(model, storey, QStringLiteral("a"));
        b = addCube(model, storey, QStringLiteral("b"));
        wall = addContainer(model, model->getRoot(), QStringLiteral("wall"));
        wall->setComposite(true);
        w = addCube(model, wall, QStringLiteral("w"));
        loose = addCube(model, model->getRoot(), QStringLiteral("loose"));
    }

    // A value of the model's repository.
    void setValue(
        const model::Element* element, const QString& name, int dataType, const QVariant& value)
    {
        model->getRepository()->setProperty(element->getID(),
            model::PropertyType::createTypedProperty(name, dataType, 1, QString(), false, value));
    }

    domainGeometry3D::Model* model = nullptr;
    domainGeometry3D::GeometricContainer* storey = nullptr;
    domainGeometry3D::GeometricContainer* wall = nullptr;
    domainGeometry3D::Surface* a = nullptr;
    domainGeometry3D::Surface* b = nullptr;
    domainGeometry3D::Surface* w = nullptr;
    domainGeometry3D::Surface* loose = nullptr;
    SelectionSetTree tree {*project};
};

// The names of the objects that the direct member references of the container stand for, in
// child order.
inline QStringList memberNames(const model::IContainer* container)
{
    QStringList names;
    for (int i = 0; i < container->childCount(); ++i) {
        model::IContainerObject* child = container->childAt(i);
        if (dynamic_cast<model::HierarchyProxy*>(child))
            names << child->getObject()->getName();
    }
    return names;
}

// The names of the direct sub-sets, in child order.
inline QStringList subSetNames(const model::IContainer* container)
{
    QStringList names;
    for (int i = 0; i < container->childCount(); ++i) {
        if (auto* set = dynamic_cast<SelectionSetsContainer*>(container->childAt(i)))
            names << set->getName();
    }
    return names;
}

inline SelectionSetsContainer* subSet(const model::IContainer* container, int index)
{
    return dynamic_cast<SelectionSetsContainer*>(container->childAt(index));
}

} // namespace setFixtures
