#pragma once

#include <basic/color.h>

#include <QString>

#include <QList>
#include <QPair>

namespace model {
class IObject;
} // namespace model

namespace domainGeometry3D {
class GeometricProxy;
class Material;
} // namespace domainGeometry3D

namespace datamodelZri {

// The material that the native importers give an element read without one: an identifier per
// element kind with its ambient and diffuse colour (specular white, shininess 0.5, opaque).
struct DefaultMaterial
{
    const char* id;
    basic::Color4 ambient;
    basic::Color4 diffuse;

    // Gives the material these colours, shininess and transparency.
    void applyTo(domainGeometry3D::Material& material) const;
    // Makes the material the default material of an element read without one: the values
    // given and marked as a stand-in unless the file held a material under the identifier
    // (inFile). A material of the file that has the values already keeps them.
    void giveTo(domainGeometry3D::Material& material, bool inFile) const;
};

// The default material of the element's kind; null for a kind that keeps its material.
const DefaultMaterial* defaultMaterial(const model::IObject* element);

// Hangs the object into the parent as a counted child when the parent is a geometric
// container; otherwise writes the factory's diagnostic (the factory's class name in front).
void insertIntoGeometricContainer(
    model::IObject* parent, model::IObject* object, const QString& factoryName);

class IObjectProvider;

// Gives each proxy the object that the provider finds for its referenced identifier; a proxy
// whose object is not found (or is no geometry element) keeps the identifier, and the
// diagnostic names it after the signature of the resolving operation.
void resolveProxies(const QList<QPair<domainGeometry3D::GeometricProxy*, QString>>& references,
    const IObjectProvider* provider, const QString& signature);

} // namespace datamodelZri
