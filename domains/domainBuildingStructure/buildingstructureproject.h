#pragma once

#include <model/computedvalues.h>
#include <model/objectlinks.h>
#include <model/project.h>

#include <basic/geovalues.h>

#include <QSet>
#include <QString>

#include <memory>

namespace domainGeometry3D {
class Project;
} // namespace domainGeometry3D

namespace domainBuildingStructure {

class BsRelation;
class BuildingStructureElement;
class BuildingStructureModel;
class ObjectHierarchy;

// The building-structure domain's project (domain bit 8): its models, whose root elements hang
// below the project's tree root, the tree model over that root and the links from elements to
// the objects of other domains (the main link set) plus a second link set of its own. The
// geometry project, not owned, places elements and resolves the placeholders of linked objects.
//
// The models still listed when the project goes are removed and deleted with it.
class BuildingStructureProject : public model::IProject
{
    Q_OBJECT

public:
    BuildingStructureProject(model::IGlobalProject* globalProject,
        domainGeometry3D::Project* geometryProject, QObject* parent = nullptr);
    ~BuildingStructureProject() override;

    domainGeometry3D::Project* getGeometryProject() const { return m_geometryProject; }
    BuildingStructureElement* getTreeRoot() const { return m_treeRoot; }
    model::ObjectToObjectSet* getSecondLinkSet() { return &m_secondLinkSet; }
    // The predecessor-successor relation between the project's elements.
    BsRelation* getRelation() const { return m_relation.get(); }

    // A new element below the parent, inside one reset of the tree model; an empty identifier
    // gives a new one. The model that holds the parent registers it and counts a change. Null
    // without parent.
    BuildingStructureElement* createElement(
        int type, BuildingStructureElement* parent, const QString& id, const QString& name);
    // A new empty model, added to the project.
    BuildingStructureModel* createModel();
    // The first building-structure model whose repository holds this very element.
    BuildingStructureModel* getBuildingStructureModel(
        const BuildingStructureElement* element) const;

    // Empties the project; without a global project to take them, the models are deleted here.
    void reset() override;
    // The links of the model's elements leave the relation first.
    void removeModel(model::IModel* model) override;
    // The links of the elements leave the relation first.
    void deleteObjects(const QList<model::Element*>& elements, QSet<model::Element*>& removed,
        QHash<QString, QSet<model::IProperty*>>& taken,
        basic::IProgress* progress = nullptr) override;
    model::IObjectHierarchy* getObjectHierarchy() const override;
    model::IObjectHierarchy* getSecondObjectHierarchy() const override { return nullptr; }
    // The building structure makes no containers of this kind.
    model::IContainerObject* createContainer(model::IContainerObject*, const QString&) override
    {
        return nullptr;
    }
    // One element from the first "section" element of the text (attributes "name" and "type")
    // below a building-structure parent. Codes: 1 created, -2 the parent is no element of the
    // building structure, -4 a "section" gave no element, -5 broken XML before it, -10 no "section"
    // element. Reading stops at the element created.
    BuildingStructureElement* createObjectFromXml(
        basic::ErrorCode& result, const QString& id, model::Element* parent, const QString& xml);
    void createObjectsFromXml(basic::ErrorCode& result, const QString& id, model::Element* parent,
        const QString& xml) override;
    // "[[key##geometry]]" for each geometry property type, then "[[key]]" for each of this
    // project's, each group by key text.
    void getPlaceholders(QStringList& placeholders) override;
    // The geometry project's resolution for a geometric object, else for none.
    QString expandLinkedPlaceholders(const QString& text, model::IObject* linkedObject) override;

    void close() override { }
    QString getProviderName() const override { return QStringLiteral("BuildingStructure Project"); }

    // The element whose ordinal number ("1.2.3") is the text, searched from the start element
    // (the tree root when null); null for an empty text or when there is none.
    BuildingStructureElement* findByOrdinalNumber(
        const QString& number, BuildingStructureElement* start = nullptr) const;
    // The geographic position of the element's reference point by the geometry project's
    // location; the zero position without reference point or reference coordinates.
    basic::GeoLocation getGpsLocation(BuildingStructureElement* element) const;
    // Sets the reference point to the local position of the place, at height 0; the model
    // that holds the element counts a change.
    void setGpsLocation(BuildingStructureElement* element, const basic::GeoLocation& location);
    // For an object of another domain, the value of "prefix:Field" from the elements linked to
    // it whose prefix (inherited; "bs" without one) is the prefix: "SectionName", "SectionID",
    // "SectionType", and the "ID" and "Name" of the nearest "Building", "BuildingStorey",
    // "BuildingUnit" and "BuildingSpace". Several such elements give "undef" in white on red.
    // Null without match, without the asked ancestor or for an unregistered type.
    model::IProperty* getLinkedElementProperty(
        model::IObject* object, const QString& name, int dataType);
    // The distinct prefixes of the models' elements, and "bs" when a model root has none.
    QSet<QString> getPrefixes() const;

    // The elements' geographic positions ("GpsLocation", "GpsLocationJSON") and relation texts
    // ("Successors", "Predecessors"), all writable; for objects of every domain the number of
    // elements linked to them; for geometric objects the fields of their linked elements
    // under each prefix.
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
    model::ComputedValues m_computed;
    model::ObjectToObjectSet m_secondLinkSet;
    std::unique_ptr<BsRelation> m_relation;
    domainGeometry3D::Project* m_geometryProject;
    BuildingStructureElement* m_treeRoot;
    ObjectHierarchy* m_hierarchy;
};

} // namespace domainBuildingStructure
