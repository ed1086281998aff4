#pragma once

#include "records.h"
#include "skpapi.h"
#include "skpattributes.h"

#include <basic/progress.h>

#include <QCoreApplication>

namespace datamodelSKP {

// Reads one SketchUp file through the SketchUp interface into records: layers, materials with
// their texture images, component definitions with their entities, and the model's entities.
// Materials and layers are inherited down the group and component tree. The progress sink's
// cancel ends the walk early; what was read so far is returned, the walk interrupted empty.
class SkpReader : public basic::IProgressDelegate
{
    Q_DECLARE_TR_FUNCTIONS(SkpReader)

public:
    SkpReader() = default;
    SkpReader(const SkpReader&) = delete;
    SkpReader& operator=(const SkpReader&) = delete;
    ~SkpReader() override;

    // Throws std::exception when a call that the reading cannot do without fails; the model is
    // released and the interface shut down first. A file of an unsupported version is reported
    // by an error line, a build without SketchUp files by another, and a file whose groups nest
    // deeper than basic::maximumNestingDepth, which the interface does not load, by a third.
    ModelInfo readModel(const QString& fileName, basic::IProgress* progress);

    FaceInfo getFaceTesselated(SUFaceRef face);

private:
    QList<LayerInfo> getLayers();
    QList<MaterialInfo> getMaterials();
    QList<ComponentDefinitionInfo> getComponentDefinitions();
    EntitiesInfo getGeometricEntities();
    // Descends once per group level; the interface loads no model nested deeper than
    // basic::maximumNestingDepth.
    EntitiesInfo getEntities(SUEntitiesRef entities);
    LayerInfo getLayerInfo(SULayerRef layer);
    MaterialInfo getMaterialInfo(SUMaterialRef material);
    ComponentDefinitionInfo getComponentDefinitionInfo(SUComponentDefinitionRef definition);
    EdgeInfo getEdge(SUEdgeRef edge);
    CurveInfo getCurve(SUCurveRef curve);
    PolylineInfo getPolyline(SUPolyline3dRef polyline);
    bool readInstances(SUEntitiesRef entities, size_t count, QList<InstanceInfo>& result);
    bool readGroups(SUEntitiesRef entities, size_t count, QList<GroupInfo*>& result);
    void releaseModel();

    SUModelRef m_model;
    InheritanceManager m_inheritance;
    AttributesHelper m_attributes;
};

// A library transformation as a 4 x 4 matrix: row r, column c is value 4c + r.
vmp::aMatrix toMatrix(const SUTransformation& transformation);

} // namespace datamodelSKP
