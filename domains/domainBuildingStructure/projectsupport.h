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

// "[[key##geometry]]" for each property type of the geometry project (none without it), then
// "[[key]]" for each of the provider's types of the domain mask, each group by key text.
void appendPlaceholders(QStringList& placeholders, domainGeometry3D::Project* geometryProject,
    model::IPropertyProvider& provider, int domainMask);

// The geometry project's placeholder resolution for a geometric object, else for none; the
// text unchanged without geometry project.
QString resolveLinkedPlaceholders(
    domainGeometry3D::Project* geometryProject, const QString& text, model::IObject* object);

} // namespace domainBuildingStructure
