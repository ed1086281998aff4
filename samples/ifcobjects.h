#pragma once

#include <QList>
#include <QString>

namespace domainGeometry3D {
class Project;
}
namespace model {
class Element;
}

// A text property of a geometry object as the IFC import wrote it ("ifcType",
// "PredefinedType"); empty when the object has none.
QString ifcTextOf(domainGeometry3D::Project& geometry, model::Element* object, const char* name);

// Every object of the project's geometry models that carries an IFC type.
QList<model::Element*> ifcTypedObjects(domainGeometry3D::Project& geometry);
