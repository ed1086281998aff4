#pragma once

#include <model/computedvalues.h>
#include <model/project.h>

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

namespace basic {
class IProgress;
}

namespace domainGeometry3D {
class IDomainGeometry;
class Project;
} // namespace domainGeometry3D

namespace model {
class IGlobalProject;
class IObjectHierarchy;
} // namespace model

namespace domainClashDetection {

class ClashDetectionBaseElement;
class ClashDetectionCheckItem;
class ClashDetectionModel;
class ClashDetectionResultItem;
class ClashDetectionRun;
class Container;
class IPostProcess;

// The project of the clash-detection domain: the clash models with their root containers under
// the project's root container, the tree model over them, the geometry domain that clash runs
// create their geometry in, and the post-process that scripts new results. The project owns
// its models: those still listed are deleted with it.
class ClashDetectionProject : public model::IProject
{
    Q_OBJECT

public:
    // The geometry project is the global project's project of the geometry domain, which
    // exists before this one.
    ClashDetectionProject(model::IGlobalProject* globalProject,
        domainGeometry3D::IDomainGeometry* domainGeometry, QObject* parent = nullptr);
    ~ClashDetectionProject() override;

    // --- model::IProject ---
    // The base reset inside one reset of the tree model, which is then emptied together with
    // the root container.
    void reset() override;
    model::IObjectHierarchy* getObjectHierarchy() const override { return m_hierarchy; }
    model::IObjectHierarchy* getSecondObjectHierarchy() const override { return nullptr; }
    // A container with a new identifier below a clash container or run; null for any other
    // parent.
    model::IContainerObject* createContainer(
        model::IContainerObject* parent, const QString& name) override;
    // Clash elements are not made from XML: code 0, "Not implemented".
    void createObjectsFromXml(basic::ErrorCode& result, const QString& text, model::Element* parent,
        const QString& xml) override;
    // Inside one reset of the tree model: the base deletion, then every run forgets the removed
    // objects (see ClashDetectionRun::releaseRemovedObjects).
    void deleteObjects(const QList<model::Element*>& elements, QSet<model::Element*>& removed,
        QHash<QString, QSet<model::IProperty*>>& taken,
        basic::IProgress* progress = nullptr) override;
    // The geometry project's placeholders of the object (see domainGeometry3D::Project).
    QString expandLinkedPlaceholders(const QString& text, model::IObject* linkedObject) override;
    void close() override { }
    QString getProviderName() const override;
    // "Active" (xs:boolean) of a run is its active flag; other names as in every project.
    model::IProperty* getProperty(model::IContainerObject* node, const QString& name, int dataType,
        bool inherited, bool* foundInherited) override;
    // With the mask 256 exactly, "Active" joins the project's types.
    void getPropertyTypes(int domainMask, QHash<QString, model::PropertyTypeKey>& types) override;
    void registerDefaultPropertyTypes() override;

    // --- Own operations ---
    void setPostProcess(IPostProcess* postProcess) { m_postProcess = postProcess; }
    IPostProcess* getPostProcess() const { return m_postProcess; }
    domainGeometry3D::IDomainGeometry* getDomainGeometry() const { return m_domainGeometry; }
    domainGeometry3D::Project* getGeometryProject() const { return m_geometryProject; }
    Container* getRootContainer() const { return m_root; }

    // A new container below a clash container or run (a new identifier when the given one is
    // empty), registered in the model that holds the parent, which counts a change; a run is
    // marked changed. Null for any other parent.
    Container* createContainer(
        model::IContainerObject* parent, const QString& id, const QString& name);
    // A new run below the parent, registered in the model that holds the parent, which counts a
    // change. A new identifier when the given one is empty; an empty name becomes
    // "newClashRun", made unique among all runs with "~(2)", "~(3)" and so on. Null without a
    // parent and when the parent is or lies inside a run: runs are not nested.
    ClashDetectionRun* createRun(
        model::IContainerObject* parent, const QString& id, const QString& name);
    // The result items that a ";"-separated list of identifiers names, in list order and each
    // once: a result itself, or every result below a run or container (runs read their unread
    // results first). Identifiers that name nothing are passed over.
    QList<ClashDetectionResultItem*> collectResultsByIds(const QString& idList);
    // Calculates every run of every model in tree order (the progress cleared first).
    void runChecks(basic::IProgress* progress);
    // Calculates the runs in list order inside one reset of the tree, then reports
    // "Calculation finished." or, after a cancel, "Calculation aborted.", and "Ready.".
    void calculateRuns(basic::IProgress* progress, const QList<ClashDetectionRun*>& runs);
    // Deletes the results of the runs inside one reset of the tree.
    void clearChecks(basic::IProgress* progress, const QList<ClashDetectionRun*>& runs);
    void clearAllChecks(basic::IProgress* progress);

    // Moves the results directly below each run or clash container into one new container per
    // unordered pair of objects, named "[left]-[right]"; results in sub-containers stay.
    void groupResultsByPairs(const QList<model::IContainer*>& containers);
    // Removes the elements with everything below them from the project (links, models, runs'
    // references; see deleteObjects) and deletes them.
    void removeElements(const QList<model::Element*>& elements);
    // Adds every result item below the run to `results` and, under its left and its right
    // object when they are set, to `byElement`.
    static void indexResults(ClashDetectionRun* run,
        QHash<model::IObject*, QList<ClashDetectionResultItem*>>& byElement,
        QSet<ClashDetectionResultItem*>& results);
    // "<folder>/<name>.clash", the project's folder and name standing in for empty texts;
    // empty when there is no folder or no name.
    QString getClashFolder(const QString& folder, const QString& name) const;
    // After the project was given a new file: copies the result file of every run from the
    // clash folder of the old project folder and name into the project's own clash folder
    // (created when missing). Files already there are not overwritten; missing ones are
    // passed over.
    void copyResultFiles(const QString& oldFolder, const QString& oldName) const;
    // A new model with a new identifier, counted as changed and added to the project.
    ClashDetectionModel* createModel();
    // The first clash model whose repository holds this very element.
    ClashDetectionModel* getModelOfElement(const ClashDetectionBaseElement* element) const;

    // Appends the runs (check items) below the container, depth first, each before what lies
    // below it; a positive depth limit leaves deeper levels out. Callers start at depth 2.
    static void collectRuns(const model::IContainer* container, QList<ClashDetectionRun*>& runs,
        int depth, int depthLimit);
    static void collectCheckItems(const model::IContainer* container,
        QList<ClashDetectionCheckItem*>& items, int depth, int depthLimit);
    // Connects the run's result items to the geometric objects they name (each new connection
    // entered into the link set), and the unresolved check items of the run's left and right
    // set to the objects of the geometry, schedule, building-structure and types domains they
    // name. Code 1, or -1 with the sorted list of identifiers that name no object.
    void resolveRunReferences(basic::ErrorCode& result, ClashDetectionRun* run);
    // resolveRunReferences for every run of the model, dropping the reports.
    void resolveCheckItems(ClashDetectionModel* model);
    // resolveCheckItems for every clash model, in the order of the model list.
    void resolveAllCheckItems();

protected:
    void getDomainNames() override;

private:
    Container* m_root;
    model::IObjectHierarchy* m_hierarchy;
    domainGeometry3D::IDomainGeometry* m_domainGeometry;
    domainGeometry3D::Project* m_geometryProject;
    IPostProcess* m_postProcess = nullptr;
    model::ComputedValues m_computed;
};

} // namespace domainClashDetection
