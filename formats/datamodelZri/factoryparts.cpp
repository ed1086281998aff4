/*
 * Supplies default materials by element kind, hangs objects into geometric containers and points
 * proxies at their targets. The default is picked from the runtime type of an element, and its
 * colours are then written into a material that the caller provides. Insertion and proxy
 * resolution report failure only through debug output and return nothing, so a caller that must
 * know has to check the result itself. No state is shared except the constant default records.
 */
#include "factoryparts.h"

#include "objectprovider.h"

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometricproxy.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/objectalignment.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/objectpoint.h>
#include <domainGeometry3D/objecttext.h>
#include <domainGeometry3D/surface.h>

#include <QtDebug>

namespace datamodelZri {

void DefaultMaterial::applyTo(domainGeometry3D::Material& material) const
{
    material.setAmbient(ambient);
    material.setDiffuse(diffuse);
    material.setSpecular(basic::Color4(255, 255, 255, 1.0f));
    material.setShininess(0.5f);
    material.setTransparency(0.0f);
}

void DefaultMaterial::giveTo(domainGeometry3D::Material& material, bool inFile) const
{
    // Given again, the values change nothing; a material of the file is no stand-in. The
    // transparency sets the alpha of all three colours.
    if (inFile && material.getTransparency() == 0.0f && material.getShininess() == 0.5f
        && material.getAmbient() == basic::Color4(ambient.r, ambient.g, ambient.b, 1.0f)
        && material.getDiffuse() == basic::Color4(diffuse.r, diffuse.g, diffuse.b, 1.0f)
        && material.getSpecular() == basic::Color4(255, 255, 255, 1.0f)) {
        material.setStandIn(false);
        return;
    }
    applyTo(material);
    if (!inFile)
        material.setStandIn(true);
}

// Tests the kinds in turn, and the first cast that succeeds decides. The records are
// function-local statics, so the returned pointer stays valid after the call and can be kept and
// compared. A null element or one of another kind gives null, which callers must check.
const DefaultMaterial* defaultMaterial(const model::IObject* element)
{
    static const DefaultMaterial surface {
        "default-mat", basic::Color4(255, 255, 255, 1.0f), basic::Color4(255, 255, 255, 1.0f)};
    static const DefaultMaterial lines {"default-mat-lines", basic::Color4(127, 127, 127, 1.0f),
        basic::Color4(127, 127, 127, 1.0f)};
    static const DefaultMaterial text {
        "default-mat-text", basic::Color4(30, 144, 255, 1.0f), basic::Color4(30, 144, 255, 1.0f)};
    static const DefaultMaterial point {
        "default-mat-point", basic::Color4(255, 140, 0, 1.0f), basic::Color4(255, 140, 0, 1.0f)};
    static const DefaultMaterial alignment {
        "default-mat-alignment", basic::Color4(0, 100, 0, 1.0f), basic::Color4(0, 100, 0, 1.0f)};
    if (dynamic_cast<const domainGeometry3D::Surface*>(element))
        return &surface;
    if (dynamic_cast<const domainGeometry3D::ObjectLines*>(element))
        return &lines;
    if (dynamic_cast<const domainGeometry3D::ObjectText*>(element))
        return &text;
    if (dynamic_cast<const domainGeometry3D::ObjectPoint*>(element))
        return &point;
    if (dynamic_cast<const domainGeometry3D::ObjectAlignment*>(element))
        return &alignment;
    return nullptr;
}

void insertIntoGeometricContainer(
    model::IObject* parent, model::IObject* object, const QString& factoryName)
{
    auto* container = dynamic_cast<domainGeometry3D::GeometricContainer*>(parent);
    if (!container) {
        qDebug().noquote() << QStringLiteral("<%1::insertIntoContainer> parent is not a container.")
                                  .arg(factoryName);
        return;
    }
    // The message below also appears for an object that is not null but is no IContainerObject,
    // since the cast gives null in both cases.
    auto* child = dynamic_cast<model::IContainerObject*>(object);
    if (!child) {
        qDebug().noquote()
            << QStringLiteral("<%1::insertIntoContainer> obj = 0 !").arg(factoryName);
        return;
    }
    container->addChild(child, true);
}

void resolveProxies(const QList<QPair<domainGeometry3D::GeometricProxy*, QString>>& references,
    const IObjectProvider* provider, const QString& signature)
{
    for (const auto& reference : references) {
        // A null provider, an unknown identifier and a target of another type all end the same
        // way: the proxy is left as it was, a message is logged and the loop goes on to the next
        // reference.
        auto* target = provider ? dynamic_cast<domainGeometry3D::GeometryBaseElement*>(
                           provider->findObject(reference.second))
                                : nullptr;
        if (target) {
            reference.first->setReferencedObject(target);
            continue;
        }
        // Passing the four strings in one arg call keeps a "%1" inside an object's name from being
        // replaced as a placeholder, which chained calls would do.
        qDebug().noquote() << QStringLiteral(
            "<%1> No GeometryBaseElement with id %2 available for proxy %3 / %4!")
                                  .arg(signature, reference.second, reference.first->getName(),
                                      reference.first->getID());
    }
}

} // namespace datamodelZri
