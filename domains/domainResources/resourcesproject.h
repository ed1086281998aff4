#pragma once

#include <xqtglData/overlaypainteroptions.h>

#include <model/computedvalues.h>
#include <model/project.h>

#include <basic/geovalues.h>

#include <QSet>
#include <QString>
#include <QStringList>

namespace domainDB {
class DataBaseModel;
}

namespace domainBuildingStructure {
class BuildingStructureProject;
}
namespace domainGeometry3D {
class Project;
}

namespace model {
class IGlobalProject;
class IObjectHierarchy;
} // namespace model

namespace domainResources {

class ResourceInstance;
class ResourceType;
class ResourcesModel;

// The project of the resources domain: the resources models with their root types under the
// project's root type "OH", the tree model over them, the links of resources to objects of
// other domains, and the geometry and building-structure projects it refers to. The project
// owns its models: those still listed are deleted with it.
class ResourcesProject : public model::IProject
{
    Q_OBJECT

public:
    // The building-structure project may be null.
    ResourcesProject(model::IGlobalProject* globalProject,
        domainGeometry3D::Project* geometryProject,
        domainBuildingStructure::BuildingStructureProject* buildingStructureProject,
        QObject* parent = nullptr);
    ~ResourcesProject() override;

    // --- model::IProject ---
    // The base reset inside one reset of the tree model, which is then emptied.
    void reset() override;
    model::IObjectHierarchy* getObjectHierarchy() const override { return m_hierarchy; }
    model::IObjectHierarchy* getSecondObjectHierarchy() const override { return nullptr; }
    // Resources have no plain containers: always null.
    model::IContainerObject* createContainer(
        model::IContainerObject* parent, const QString& name) override;
    // A resource type ("resourceItem") or instance ("resourceInstance") with the text as
    // identifier and the element's "name" attribute, below the parent type (-2 for any other
    // parent); the first such element of the XML counts.
    void createObjectsFromXml(basic::ErrorCode& result, const QString& id, model::Element* parent,
        const QString& xml) override;
    // The geometry project's placeholders of the object (see domainGeometry3D::Project).
    QString expandLinkedPlaceholders(const QString& text, model::IObject* linkedObject) override;
    void close() override { }
    QString getProviderName() const override;

    // --- Own operations ---
    domainGeometry3D::Project* getGeometryProject() const { return m_geometryProject; }
    domainBuildingStructure::BuildingStructureProject* getBuildingStructureProject() const
    {
        return m_buildingStructureProject;
    }
    ResourceType* getRootType() const { return m_root; }
    void setDataBaseModel(domainDB::DataBaseModel* model) { m_dataBaseModel = model; }
    domainDB::DataBaseModel* getDataBaseModel() const { return m_dataBaseModel; }
    // A copy, for a painter to own.
    xqtgl::OverlayPainterOptions* getOverlayPainterOptions() const;
    // The options themselves, which the project's configuration stores and restores.
    xqtgl::OverlayPainterOptions& overlayOptions() { return m_overlayOptions; }

    // A new empty model, added to the project.
    ResourcesModel* createModel();
    // A new item as the last child of the parent type (a new identifier when the given one is
    // empty), registered in the model that holds the parent, which is marked modified; null
    // without parent.
    ResourceType* createResourceType(ResourceType* parent, const QString& id, const QString& name);
    ResourceInstance* createResourceInstance(
        ResourceType* parent, const QString& id, const QString& name);
    // The object created from the XML (see createObjectsFromXml), or null with the result's
    // code.
    model::Element* createObjectFromXml(
        basic::ErrorCode& result, const QString& id, model::Element* parent, const QString& xml);

    // The instance's own position; without a valid one, that of the building-structure
    // element its "RefLocationID" names (valid or not), when there is one.
    basic::GeoLocation getGpsLocation(const ResourceInstance* instance) const;
    // "[[key##geometry]]" for each numeric geometry property type, then "[[key]]" for each of
    // this project's, each group by key text.
    void getFormulaVariables(QStringList& variables);
    // The distinct prefixes of the models' items, and "res" when a model root has none.
    QSet<QString> getPrefixes() const;
    // For a geometric object, "prefix:ResourceName" and "prefix:ResourceID" of the resource
    // linked to it whose prefix (inherited; "res" without one) is the prefix; several such
    // resources give "undef" in white on red. Null without match or for an unregistered type.
    model::IProperty* getLinkedResourceProperty(
        model::IObject* object, const QString& name, int dataType);

    // --- model::IPropertyProvider: the linked resources of geometric objects ---
    // Resources (1024) and geometry (1).
    int getDomainMask() const override { return 1025; }
    int getSupportedDomainMask() const override { return 1025; }
    model::IProperty* getProperty(model::IContainerObject* node, const QString& name, int dataType,
        bool inherited, bool* foundInherited) override;
    int setPropertyValue(
        const QString& objectId, const QString& name, int dataType, const QVariant& value) override;
    void getPropertyTypes(int domainMask, QHash<QString, model::PropertyTypeKey>& types) override;
    void getPropertyTypesOfObject(const QString& objectId, int domainMask,
        QHash<QString, model::PropertyTypeKey>& types) override;
    void registerDefaultPropertyTypes() override;

protected:
    void getDomainNames() override;
    // The count of linking objects that getProperty computes for objects of other domains.
    model::PropertyTypeKey foreignLinkCountKey() const override;

private:
    // Registers the item in the model that holds the parent and tells the tree model.
    void addItem(ResourceType* parent, model::Element* item);

    ResourceType* m_root;
    model::IObjectHierarchy* m_hierarchy;
    domainGeometry3D::Project* m_geometryProject;
    domainBuildingStructure::BuildingStructureProject* m_buildingStructureProject;
    xqtgl::OverlayPainterOptions m_overlayOptions;
    domainDB::DataBaseModel* m_dataBaseModel = nullptr;
    model::ComputedValues m_computed;
};

} // namespace domainResources
