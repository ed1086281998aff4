#pragma once

#include <datamodelZri/exportoptions.h>

#include <model/idmapping.h>

#include <basic/errorcode.h>
#include <basic/progress.h>

#include <QCoreApplication>
#include <QList>
#include <QSet>
#include <QString>

namespace model {
class Element;
class IContainer;
class IContainerObject;
} // namespace model

namespace domainBuildingStructure {
class BuildingStructureElement;
} // namespace domainBuildingStructure

namespace domainGeometry3D {
class GeometricContainer;
class GeometricElement;
class Material;
class Model;
class Project;
} // namespace domainGeometry3D

namespace datamodelZri {

// Materials in the order of their first use, each once; the order reaches the written file.
class UsedMaterials
{
public:
    void insert(domainGeometry3D::Material* material);
    bool contains(domainGeometry3D::Material* material) const { return m_set.contains(material); }
    const QList<domainGeometry3D::Material*>& list() const { return m_list; }

private:
    QList<domainGeometry3D::Material*> m_list;
    QSet<domainGeometry3D::Material*> m_set;
};

// What every writer of the native model formats shares: the numbering of the identifiers of a
// document, the materials to write, the export options, the visibility filter of an export and
// the result of the last write. A writer serves one write call at a time; each call rebuilds
// the lists, the numbering and the filter, the options stay as assigned.
class ZriWriterBase : public basic::IProgressDelegate, public model::IdIndexMapper
{
    Q_DECLARE_TR_FUNCTIONS(ZriWriterBase)

public:
    // The geometry project answers whether an element is shown; may be null (nothing is shown).
    explicit ZriWriterBase(domainGeometry3D::Project* geometryProject);
    ~ZriWriterBase() override;

    const ExportOptions& exportOptions() const { return m_exportOptions; }
    void setExportOptions(const ExportOptions& options) { m_exportOptions = options; }
    // Code 1 after success; code 0 with "Aborted" or "No models" otherwise.
    const basic::ErrorCode& result() const { return m_result; }

    // Used materials that the model being processed does not hold: numbered, not written.
    const QList<domainGeometry3D::Material*>& foreignMaterialList() const
    {
        return m_foreignMaterialList;
    }
    // The model of a model document; null while a project document is written.
    domainGeometry3D::Model* currentModel() const { return m_currentModel; }
    domainGeometry3D::Project* geometryProject() const { return m_geometryProject; }
    // The containers above shown elements; filled only for visible-objects-only exports.
    const QSet<model::IContainerObject*>& visibleContainers() const { return m_visibleContainers; }

    // The geometry project's visibility test: above 0 shown, below 0 hidden, 0 when the
    // element has no item in the scene (or there is no project).
    int visibility(const model::Element* element) const;
    bool isShown(const model::Element* element) const { return visibility(element) > 0; }
    bool isHidden(const model::Element* element) const { return visibility(element) < 0; }
    // Whether the node is exported under the visibility options.
    bool passesExportFilter(model::IContainerObject* object) const;

    // Numbers the identifiers of one model's document, or of a project document's models:
    // materials first, then the objects of the container trees.
    void setUpIdMapping(domainGeometry3D::Model* model);
    void setUpIdMapping(const QList<domainGeometry3D::Model*>& models);
    // Numbers the objects below the container that the export writes, in tree order.
    void registerObjectIds(model::IContainer* container, domainGeometry3D::Model* model);
    // Numbers the identifiers that hold the models' values without object, and the
    // identifiers their xs:ID and xs:IDREF values name.
    void registerValuesWithoutObject(const QList<domainGeometry3D::Model*>& models);
    // Numbers the element and the building-structure elements below it.
    void registerBuildingStructureIds(domainBuildingStructure::BuildingStructureElement* element);
    // Collects the containers above the shown elements of the models.
    void collectVisibleContainers(const QList<domainGeometry3D::Model*>& models);
    // Adds the current materials of the exported elements below the container, in tree order.
    void collectUsedMaterials(model::IContainer* container, UsedMaterials& materials);

protected:
    // Empties the lists and fills them for one model (its own materials, or the used ones).
    void collectMaterialLists(domainGeometry3D::Model* model);
    void collectMaterialLists(const QList<domainGeometry3D::Model*>& models);
    // The materials of the shown elements of the model, current or original by the options.
    void collectVisibleMaterials(
        domainGeometry3D::Model* model, QSet<domainGeometry3D::Material*>& materials) const;
    // The values of the node's xs:ID and xs:IDREF properties, then its identifier.
    void registerElementIds(const model::Element& element, domainGeometry3D::Model* model);
    // Whether firstRootContainerOnly leaves out the child at the index of the container: in a
    // model document, every top-level container after the first.
    bool isBeyondFirstRoot(const model::IContainer* container, int index) const;

    QList<domainGeometry3D::Material*> m_materialList;
    QList<domainGeometry3D::Material*> m_foreignMaterialList;
    QString m_writerLabel;
    domainGeometry3D::Model* m_currentModel = nullptr;
    domainGeometry3D::Project* m_geometryProject = nullptr;
    int m_objectCounter = 0;
    ExportOptions m_exportOptions;
    QSet<model::IContainerObject*> m_visibleContainers;
    basic::ErrorCode m_result;
};

} // namespace datamodelZri
