#pragma once

#include "exportoptions.h"
#include "skpapi.h"
#include "skpattributes.h"

#include <basic/errorcode.h>
#include <basic/progress.h>

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

namespace model {
class IPropertyProvider;
class Element;
class IContainerObject;
} // namespace model

namespace domainBim {
class BimProject;
} // namespace domainBim

namespace domainGeometry3D {
class GeometricContainer;
class GeometricElement;
class Material;
class Model;
class ObjectLines;
class Project;
class Surface;
} // namespace domainGeometry3D

namespace datamodelSKP {

// Writes geometry models as one SketchUp file through the SketchUp interface: containers
// become groups or component definitions with one instance (or vanish), every triangle a face
// on "Layer0", every line segment an edge, the display materials SketchUp materials, and the
// properties of containers entries of their dictionary "Properties". Lengths go from metres
// to inches. After an export the status holds code 1, or minus the failing result code with
// its text: 11 for every failure before the save, the save's own code otherwise (17 in this
// build, which writes no SketchUp files).
class SkpWriter : public basic::IProgressDelegate
{
    Q_DECLARE_TR_FUNCTIONS(SkpWriter)

public:
    explicit SkpWriter(domainBim::BimProject* project);
    ~SkpWriter() override;

    bool exportDocument(domainGeometry3D::Model* model, const ExportOptions& options,
        const QString& fileName, basic::IProgress* progress);
    bool exportProject(const QList<domainGeometry3D::Model*>& models, const ExportOptions& options,
        const QString& fileName, basic::IProgress* progress);

    const basic::ErrorCode& status() const { return m_status; }
    // The text of a result code; empty for a code outside 1 to 18.
    static QString errorText(int code);

private:
    // The failure of a build whose back end writes no files.
    static basic::ErrorCode unsupportedStatus();
    bool run(const QList<domainGeometry3D::Model*>& models, const ExportOptions& options,
        const QString& fileName, basic::IProgress* progress, bool project);
    void setUnitsOptions();
    void createDefaultLayer();
    void collectMaterials(const QList<domainGeometry3D::Model*>& models,
        QList<domainGeometry3D::Material*>& materials) const;
    void createMaterials(const QList<domainGeometry3D::Material*>& materials);
    SUMaterialRef createMaterial(const domainGeometry3D::Material* material);
    void collectPropertyTypes();
    void writeModelHierarchy();
    void writeProjectHierarchy(const QList<domainGeometry3D::Model*>& models);
    void writeTopLevelContainer(domainGeometry3D::GeometricContainer* container);
    void writeContainer(domainGeometry3D::GeometricContainer* container, SUEntitiesRef target);
    void writeChild(model::IContainerObject* child, SUEntitiesRef target, bool everyObject);
    bool containsVisibleElement(const domainGeometry3D::GeometricContainer* container) const;
    void writeSurface(domainGeometry3D::Surface* surface, SUEntitiesRef target);
    void writeLines(domainGeometry3D::ObjectLines* lines, SUEntitiesRef target);
    void writeProperties(SUEntityRef entity, domainGeometry3D::GeometricContainer* container);
    void releaseModel();
    QString materialKey(const domainGeometry3D::GeometricElement* element) const;
    int visibility(const model::Element* element) const;
    void reportObject();

    SUModelRef m_model;
    domainBim::BimProject* m_project = nullptr;
    domainGeometry3D::Project* m_geometryProject = nullptr;
    domainGeometry3D::Model* m_currentModel = nullptr;
    int m_objectsTotal = 0;
    int m_objectsDone = 0;
    QMap<QString, SULayerRef> m_layers;
    QMap<QString, SUMaterialRef> m_materials;
    QSet<QString> m_definitionNames;
    AttributesHelper m_attributes;
    ExportOptions m_options;
    basic::ErrorCode m_status;
    // Sorted so that the dictionary entries come in the same order every run.
    QMap<QString, model::IPropertyProvider*> m_propertyKeys;
};

} // namespace datamodelSKP
