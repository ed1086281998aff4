#pragma once

#include "records.h"

#include <basic/nesting.h>
#include <basic/progress.h>
#include <geometry/matrix.h>

#include <model/containerutils.h>
#include <model/fileobjectids.h>

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

namespace domainGeometry3D {
class GeometricContainer;
class GeometricElement;
class Material;
} // namespace domainGeometry3D

namespace datamodelSKP {

class Factory;

// Builds the geometry model of one SketchUp file into the factory: the SketchUp reader reads
// the file into records, and the builder turns them into a container tree below a root
// container ("root" in the namespace, named after the file, with "ImportFileName"): one
// composite container per component instance with its own copy of the definition's geometry,
// one container per group, surfaces from the faces (one per face, per material pair or per
// container, by mrgFaces), line elements from edges, curves and 3D polylines, materials and
// "skp:" properties. The factory's post-processing then scales inches to metres with the
// import transformation. Identifiers are unique within the model: one that an object of the
// model or another element of the import holds gets ":2", ":3", ....
//
// The container tree nests no deeper than basic::maximumNestingDepth, a definition's copy counted
// with the levels it brings: a file nested deeper (a definition that holds an instance of itself,
// for one) is refused with basic::nestingDepthError().
//
// importFile answers 1 when the model was built, -1 when the file cannot be opened (nothing
// reported, no model) or the reader or the builder fails (the model is deleted).
class DataSKP : public basic::IProgressDelegate
{
    Q_DECLARE_TR_FUNCTIONS(DataSKP)

public:
    DataSKP();
    ~DataSKP() override;

    int importFile(Factory* factory, const QString& fileName, basic::IProgress* progress);

    // The material of a SketchUp material name; the default material when none fits. Never
    // null once the default material exists.
    domainGeometry3D::Material* getMaterial(const QString& name);
    domainGeometry3D::Material* getColorMaterial(
        unsigned char red, unsigned char green, unsigned char blue);
    // The name of the colour material of a colour: the decimal red, green and blue values
    // separated by "-", so that no two colours share one.
    static QString colorText(unsigned char red, unsigned char green, unsigned char blue);

    // The builder's steps on records made by the caller: the model data are set first
    // (setModelData), the factory holds a model with the default material. The building steps
    // answer false, the error reported and what was built left to the caller, where the
    // containers would nest deeper than basic::maximumNestingDepth.
    void setModelData(Factory* factory, const ModelInfo& data);
    void createDefaultMaterial();
    void collectVisibleLayers();
    bool createComponentDefinitions();
    bool createGeometricData();
    bool addChildren(domainGeometry3D::GeometricContainer* parent, const QString& name,
        const vmp::aMatrix& transform, const EntitiesInfo& entities, bool merge, bool registered);
    void getSurfacesFromFaces(domainGeometry3D::GeometricContainer* container,
        const vmp::aMatrix& transform, const QList<FaceInfo>& faces, bool merge, bool registered);
    void getLinesFromEdges(domainGeometry3D::GeometricContainer* container,
        const vmp::aMatrix& transform, const QList<EdgeInfo>& edges, bool registered,
        const QString& name, bool merge);
    void getLinesFromCurves(domainGeometry3D::GeometricContainer* container,
        const vmp::aMatrix& transform, const QList<CurveInfo>& curves, bool registered);
    void getLinesFromPolylines(domainGeometry3D::GeometricContainer* container,
        const vmp::aMatrix& transform, const QList<PolylineInfo>& polylines, bool registered);
    // Destroys the detached definition containers.
    void releaseDefinitions();

    const QString& defaultMaterialId() const { return m_defaultMaterialId; }

private:
    void copyDefinitionGeometry(domainGeometry3D::GeometricContainer* source,
        domainGeometry3D::GeometricContainer* target, domainGeometry3D::Material* material,
        bool registered);
    void transformContainer(
        domainGeometry3D::GeometricContainer* container, const vmp::aMatrix& transform) const;
    void transformElement(
        domainGeometry3D::GeometricElement* element, const vmp::aMatrix& transform) const;
    ComponentDefinitionInfo findComponentDefinition(const QString& name) const;
    bool layerPasses(const QString& layer) const;
    // Whether an element of the import or an object of the model holds the identifier.
    bool isTaken(const QString& id) const;
    // The identifier while it is not taken, else numbered ":2", ":3", ....
    QString uniqueId(const QString& id) const;
    // The identifier of an instance or group: its GUID or a new one; a taken one followed by
    // ":" and the entity ID, made unique.
    QString containerId(const QString& guid, int entityId) const;
    void addContainerProperties(const QString& id, const QString& layer, const QString& guid,
        const AttributeList& attributes);
    QString qualified(const QString& name) const;
    QString indent() const;
    // Whether the level is within the limit and containers at the depth (the level's own, or
    // deeper for a definition's copy) stay within basic::maximumNestingDepth; reports the
    // error when they do not.
    bool withinNestingLimit(const basic::NestingLevel& level, int depth);

    Factory* m_factory = nullptr;
    ModelInfo m_modelData;
    QString m_nameSpace;
    QString m_defaultMaterialId;
    QSet<QString> m_visibleLayers;
    QSet<QString> m_usedIds;
    mutable model::FileObjectIds m_ids;
    QHash<QString, domainGeometry3D::GeometricContainer*> m_definitions;
    // The detached definition containers in the order they were made.
    QList<domainGeometry3D::GeometricContainer*> m_definitionContainers;
    // The name of the definition whose pass runs, while its addChildren call runs.
    QString m_definitionBeingBuilt;
    domainGeometry3D::GeometricContainer* m_definitionRoot = nullptr;
    // Depth of the running addChildren calls, and the deepest level the running definition
    // pass reached.
    int m_depth = 0;
    int m_deepest = 0;
    // The levels each built definition brings into the instances that copy it.
    QHash<QString, int> m_definitionDepths;
};

} // namespace datamodelSKP
