#pragma once

#include <domainBim/importoptions.h>
#include <domainBim/toolsbase.h>

#include <model/containerutils.h>

#include <QSet>
#include <QString>

namespace model {
class IContainer;
class IContainerObject;
class IObject;
} // namespace model
namespace domainGeometry3D {
class Model;
} // namespace domainGeometry3D
namespace domainBuildingStructure {
class BuildingStructureElement;
class BuildingStructureProject;
} // namespace domainBuildingStructure

namespace domainBim {

class BimProject;

// Mirrors the spatial structure of an imported IFC model in the building structure: sites,
// buildings, storeys and spaces become elements of their kind, other containers plain
// containers, alignments alignments with their stations, and every geometric object is linked
// to the element it sits under. With `integrateBuildingStructure` the models and elements of an
// earlier import of the same source are reused.
class ToolsIFC : public ToolsBase
{
public:
    explicit ToolsIFC(BimProject* project);
    ~ToolsIFC() override;

    // Builds or extends the building structure of the model; nothing for a null model or one
    // without a container below its root.
    void createBuildingStructure(domainGeometry3D::Model* model, const ImportOptions& options);

    // "bs::" and the identifier without its namespace (the part after the first "::").
    static QString buildingStructureId(const QString& geometryId);

private:
    void createTree(model::IContainer* container,
        domainBuildingStructure::BuildingStructureElement* parent, QSet<QString>& spaces);
    // The IFC type of the object without a leading "Ifc"; empty when it has none.
    QString ifcType(model::IContainerObject* node) const;
    domainBuildingStructure::BuildingStructureElement* existingElement(const QString& id) const;
    void link(model::IObject* source, model::IObject* target) const;
    void link(model::IObject* source, const QList<model::IObject*>& targets) const;

    BimProject* m_project;
    ImportOptions m_options;
    domainBuildingStructure::BuildingStructureProject* m_structure = nullptr;
};

} // namespace domainBim
