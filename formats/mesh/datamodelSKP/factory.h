#pragma once

#include "records.h"

#include <domainBim/factorygeometry.h>

#include <model/containerutils.h>
#include <model/fileobjectids.h>

#include <QCoreApplication>
#include <QList>
#include <QString>

namespace basic {
class IProgress;
} // namespace basic

namespace model {
class Element;
class IContainer;
} // namespace model

namespace domainGeometry3D {
class GeometricContainer;
class Material;
class ObjectLines;
class Surface;
} // namespace domainGeometry3D

namespace datamodelSKP {

// The factory of one SketchUp import: it owns the model being built (until the caller takes
// it) and a copy of the import options, and keeps the import's root container. The builder
// (DataSKP) decides identifiers and names; the factory makes and registers the elements from
// the reader's records, turns attributes into "skp:" properties and post-processes the model:
// single-part composites collapsed (rplc), empty containers removed (rec), inches scaled to
// metres with the import transformation, faces and edges of the surfaces computed.
class Factory : public domainBim::FactoryGeometry
{
    Q_DECLARE_TR_FUNCTIONS(Factory)

public:
    Factory();
    ~Factory() override;

    domainGeometry3D::Model* createModel() override;

    // Null before createRootContainer.
    domainGeometry3D::GeometricContainer* getRootContainer() const { return m_rootContainer; }
    // Below the model's own root container, remembered and registered.
    domainGeometry3D::GeometricContainer* createRootContainer(
        const QString& id, const QString& name);
    // A group (composite clear) or component instance (composite set) container below the
    // parent, or the model's root without one; a model is made first when there is none.
    // Registered with register. What the factory registers takes the identifier asked for while
    // no object of the model holds it, else that identifier numbered ":2", ":3", ....
    domainGeometry3D::GeometricContainer* startContainer(model::IContainer* parent,
        const QString& id, const QString& name, bool composite, bool registered);
    // One surface from the faces' tessellations, points merged within 1e-5 unless mrgFaces is
    // 0; the material is set (null leaves none).
    domainGeometry3D::Surface* createSurface(model::IContainer* container, const QString& id,
        const QString& name, const QList<FaceInfo>& faces, domainGeometry3D::Material* material,
        bool registered);
    // One segment per edge, shared ends merged within 1e-5.
    domainGeometry3D::ObjectLines* createLines(model::IContainer* container, const QString& id,
        const QString& name, const QList<EdgeInfo>& edges, bool registered);
    // "skp:" properties of the object: every attribute for a negative mode or a single
    // attribute; mode 0 keeps the values all attributes of a name share, mode 1 keeps every
    // different value under "%1#%2" names, mode 2 keeps none.
    void setProperties(const QString& objectId, const AttributeList& attributes, int mode);
    // Collapses the element's single-part composite parent into the element (see the class
    // comment); false when nothing was replaced.
    bool replaceSinglePartComposite(model::Element* element);
    void postProcess(basic::IProgress* progress);

    // "skp:" and the key, or with grpProp the dictionary, ":" and the key.
    QString propertyName(const AttributeInfo& attribute) const;

private:
    QString registeredId(const QString& id);
    void storeProperty(
        const QString& objectId, const QString& name, const AttributeInfo& attribute);

    domainGeometry3D::GeometricContainer* m_rootContainer = nullptr;
    model::FileObjectIds m_ids;
};

} // namespace datamodelSKP
