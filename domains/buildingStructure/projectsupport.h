#pragma once

#include <model/model.h>

#include <QString>
#include <QStringList>
#include <QXmlStreamAttributes>

#include <functional>

namespace domainGeometry3D {
class Project;
} // namespace domainGeometry3D

namespace model {
class IProject;
} // namespace model

namespace domainBuildingStructure {

// Reads the text up to the first start element of the name for which `create` gives an object
// and answers the code: 1 created, when the model of the parent also counts a change; -4 such
// an element gave no object; -5 the XML broke before; -10 the text holds no such element.
// Reading stops at the object created, so a text broken only behind it still creates it.
int createFromFirstElement(model::IProject& project, model::Element* parent, const QString& xml,
    const QString& name, const std::function<bool(const QXmlStreamAttributes& attributes)>& create);

// A property type that a model of these domains registers for its elements.
struct BuiltInType
{
    const char* name;
    int dataType;
    bool inheritable;
    // "m" for lengths, else empty.
    const char* unit;
};

// Registers the types for the domain; "OrdinalNumber" gets the display name "#" without
// counting as modified.
void registerBuiltInTypes(const BuiltInType* types, int count, int domainMask);

// Makes the container the model's root when it is an element of the root's class other than
// the root: detached from its parent and registered alone, while the former root and what is
// left below it are unregistered and deleted. Other containers are ignored.
template <class Root>
void replaceModelRoot(model::IModel& model, Root*& root, model::IContainer* candidate)
{
    auto* element = dynamic_cast<Root*>(candidate);
    if (!element || element == root)
        return;
    if (model::IContainer* parent = element->getParent())
        parent->removeChild(element);
    QSet<model::Element*> below;
    model::collectChildElements(root, below);
    for (model::Element* object : qAsConst(below))
        model.getRepository()->removeObject(object);
    model.getRepository()->removeObject(root);
    root->deleteChildren();
    delete root;
    root = element;
    model.getRepository()->addObject(root);
}

// Removes every model from the project and deletes it.
void deleteModels(model::IProject& project);

// "[[key##geometry]]" for each property type of the geometry project (none without it), then
// "[[key]]" for each of the provider's types of the domain mask, each group by key text.
void appendPlaceholders(QStringList& placeholders, domainGeometry3D::Project* geometryProject,
    model::IPropertyProvider& provider, int domainMask);

// The geometry project's placeholder resolution for a geometric object, else for none; the
// text unchanged without geometry project.
QString resolveLinkedPlaceholders(
    domainGeometry3D::Project* geometryProject, const QString& text, model::IObject* object);

} // namespace domainBuildingStructure
