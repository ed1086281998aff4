#pragma once

#include "processcomponentrelation.h"

#include <model/computedvalues.h>
#include <model/project.h>

#include <QString>

namespace domainActivities {
class TaskRestrictions;
class TaskRestrictionsModel;
class TaskVisualisation;
class TaskVisualisationModel;
} // namespace domainActivities

namespace domainGeometry3D {
class Project;
}

namespace model {
class IGlobalProject;
class IObjectHierarchy;
} // namespace model

namespace domainProcessComponents {

class ProcessComponentBaseElement;
// The element's own order keys; when they are empty and the "OrderKeys" type inherits, those
// of its nearest enclosing element that has some, with `inherited` (may be null) set.
QList<model::PropertyTypeKey> getOrderKeys(ProcessComponentBaseElement* element, bool* inherited);

class Container;
class ProcessComponent;
class ProcessComponentBaseElement;
class ProcessComponentModel;

// The project of the process-components domain: the process-components models with their root
// components under the project's tree root "pc-root", the tree model over them and the geometry
// project whose property types the components name, and the two relations between process
// components: the links of "Successors" and "Predecessors" and those of "SuccessorsLocation"
// and "PredecessorsLocation". The project owns its models: those still listed are deleted with
// it.
class ProcessComponentProject : public model::IProject
{
    Q_OBJECT

public:
    ProcessComponentProject(model::IGlobalProject* globalProject,
        domainGeometry3D::Project* geometryProject, QObject* parent = nullptr);
    ~ProcessComponentProject() override;

    // --- model::IProject ---
    // The base reset, both relations cleared and the emptied tree model inside one reset of the
    // tree model.
    void reset() override;
    // The model's process components leave both relations first.
    void removeModel(model::IModel* model) override;
    // The deleted process components and their links leave both relations first.
    void deleteObjects(const QList<model::Element*>& elements, QSet<model::Element*>& removed,
        QHash<QString, QSet<model::IProperty*>>& taken,
        basic::IProgress* progress = nullptr) override;
    model::IObjectHierarchy* getObjectHierarchy() const override { return m_hierarchy; }
    model::IObjectHierarchy* getSecondObjectHierarchy() const override { return nullptr; }
    // A container with a new identifier below an element; null for any other parent.
    model::IContainerObject* createContainer(
        model::IContainerObject* parent, const QString& name) override;
    // A process component ("pcItem") or container ("pcContainer") with the text as identifier
    // and the element's "name", "comment" and "prefix" attributes, below the parent element of
    // the domain (-2 for any other parent); the first such element of the XML counts.
    void createObjectsFromXml(basic::ErrorCode& result, const QString& id, model::Element* parent,
        const QString& xml) override;
    // The geometry project's placeholders of the object (see domainGeometry3D::Project).
    QString expandLinkedPlaceholders(const QString& text, model::IObject* linkedObject) override;
    void close() override { }
    QString getProviderName() const override;

    // --- Own operations ---
    domainGeometry3D::Project* getGeometryProject() const { return m_geometryProject; }
    ProcessComponent* getRoot() const { return m_root; }
    ProcessComponentRelation& getRelation() { return m_relation; }
    ProcessComponentRelation& getLocationRelation() { return m_locationRelation; }
    // The schedule domain's 4D visualisation styles and task restrictions, not owned; null
    // until the BIM project hands them over.
    domainActivities::TaskVisualisationModel* getTaskVisualisationModel() const
    {
        return m_taskVisualisations;
    }
    void setTaskVisualisationModel(domainActivities::TaskVisualisationModel* model)
    {
        m_taskVisualisations = model;
    }
    domainActivities::TaskRestrictionsModel* getTaskRestrictionsModel() const
    {
        return m_taskRestrictions;
    }
    void setTaskRestrictionsModel(domainActivities::TaskRestrictionsModel* model)
    {
        m_taskRestrictions = model;
    }
    // The element's style: the one its own identifier names, or, with `inherit` and no own
    // identifier, the one of its nearest enclosing element that names one (`inherited` set,
    // may be null). Null without visualisation model or when no style has the identifier.
    domainActivities::TaskVisualisation* getTaskVisualisation(
        ProcessComponentBaseElement* element, bool inherit, bool* inherited) const;
    // The element's task restriction, found in the same way.
    domainActivities::TaskRestrictions* getTaskRestrictions(
        ProcessComponentBaseElement* element, bool inherit, bool* inherited) const;

    // A new model with a new identifier, added to the project.
    ProcessComponentModel* createModel();
    // The first process-components model whose repository holds this very element.
    ProcessComponentModel* getModelOfElement(const model::Element* element) const;
    // A new component below the parent (a new identifier when the given one is empty),
    // registered in the model that holds the parent, which counts a change; null without
    // parent.
    ProcessComponent* createProcessComponent(
        model::IContainer* parent, const QString& id, const QString& name);
    // A new container below the parent element (a new identifier and the name
    // "newPcContainer" for empty texts), registered like a component; null for a parent
    // that is no element.
    Container* createContainer(model::IContainer* parent, const QString& id, const QString& name);
    // The element created from the XML (see createObjectsFromXml), or null with the result's
    // code.
    model::Element* createObjectFromXml(
        basic::ErrorCode& result, const QString& id, model::Element* parent, const QString& xml);

    // The element whose ordinal number ("1.2.3") is the text; null for an empty text or when
    // there is none.
    ProcessComponentBaseElement* findByOrdinalNumber(const QString& number) const;
    // The component's property; a formula ("=" and a script) evaluated for the geometric object
    // in a scope of its own, a failure as "ERROR: " and its text. Invalid without property.
    QVariant evaluateExpression(model::IObject* geometricObject, ProcessComponent* component,
        const QString& name, int dataType, bool inherit, bool* found);

    // --- model::IPropertyProvider: the relation texts of the components, both relations
    // writable, the elements' visualisation style and task restriction ("TaskVisualisation",
    // "TaskRestrictions" by name, "...ID" by identifier; inheritable, listed while the
    // schedule's models are set), and for objects of other domains the number of components
    // linked to them ---
    int getDomainMask() const override { return 129; }
    int getSupportedDomainMask() const override { return 129; }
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
    // Nothing else is computed for objects of other domains.
    bool computesForForeignObjects(const model::PropertyTypeKey& key) const override;

private:
    // Registers the element in the model of the parent, counting a change, and tells the tree
    // model.
    void addElement(model::IContainer* parent, model::Element* element);

    ProcessComponent* m_root;
    model::IObjectHierarchy* m_hierarchy;
    domainGeometry3D::Project* m_geometryProject;
    ProcessComponentRelation m_relation;
    ProcessComponentRelation m_locationRelation;
    model::ComputedValues m_computed;
    domainActivities::TaskVisualisationModel* m_taskVisualisations = nullptr;
    domainActivities::TaskRestrictionsModel* m_taskRestrictions = nullptr;
};

} // namespace domainProcessComponents
