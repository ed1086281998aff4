#pragma once

#include <domainBim/dataproviderdomains.h>
#include <domainBim/domainbase.h>

#include <domainWorkScope/qtoproject.h>

#include <QObject>
#include <QSet>

namespace domainGeometry3D {
class GeometricContainer;
class GeometricElement;
class GeometricProxy;
} // namespace domainGeometry3D

namespace domainQto {
struct VariableHeader;
}

namespace domainBim {

// The quantity take-off, present only while the costing interface is switched on. It mirrors
// the objects assigned to its construction elements into the geometry model "QTO": one
// container per construction element below the container "QTO", one proxy per assigned object
// in it, and below each proxy one object per catalogue variable with a function.
class DomainQto : public QObject, public DomainOf<domainQto::QtoProject, DataProviderQto, 64>
{
    Q_OBJECT

public:
    DomainQto(BimProject* owner, domainGeometry3D::Project* geometry);

public slots:
    // False when a set is empty, the "QTO" model or container cannot be had, or a construction
    // element's container cannot be made; what was made before stays.
    bool createGeometryForConstructionElements(QSet<const domainQto::ConstructionElement*> elements,
        QSet<const domainGeometry3D::GeometricElement*> geometricElements, bool flag);
    // Deletes the proxies of the pairs and the construction-element containers left empty.
    void deleteGeometryForConstructionElements(QSet<const domainQto::ConstructionElement*> elements,
        QSet<const domainGeometry3D::GeometricElement*> geometricElements);
    // Empties the "QTO" container; the container stays.
    void deleteGeometryForAllConstructionElements();

private:
    domainGeometry3D::Project* geometryProject() const;
    // The container "QTO" of the model "QTO"; made when missing unless `create` is false.
    domainGeometry3D::GeometricContainer* qtoContainer(bool create);
    // Null when the element's container is missing and could not be made.
    domainGeometry3D::GeometricContainer* elementContainer(
        domainGeometry3D::GeometricContainer* qto, const domainQto::ConstructionElement& element);
    void addProxy(domainGeometry3D::GeometricContainer* container,
        const domainQto::ConstructionElement& element,
        const domainGeometry3D::GeometricElement& object);
    void fillVariableObject(const QString& objectId, domainGeometry3D::GeometricProxy* proxy,
        const domainQto::VariableHeader& variable);
    // Sets a value of the type (registered for the geometry domain when new) on the object in
    // the geometry model that holds it; nothing when none does.
    void setValue(const QString& objectId, const QString& name, int dataType, const QString& text);
};

} // namespace domainBim
