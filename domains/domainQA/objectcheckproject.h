#pragma once

#include <model/project.h>

#include <QList>
#include <QString>

namespace basic {
class ErrorCode;
class IProgress;
} // namespace basic

namespace domainGeometry3D {
class Project;
} // namespace domainGeometry3D

namespace domainQA {

class CheckRun;
class Container;
class ObjectCheckModel;
class ObjectCheckResult;
class ObjectHierarchy;

// A script step over one check result. Implementations reset the code first; they are
// destroyed as their own type by their owner.
class IPostProcess
{
public:
    virtual void evaluate(basic::ErrorCode& result, ObjectCheckResult* checkResult,
        const QString& script, basic::IProgress* progress)
        = 0;

protected:
    ~IPostProcess() = default;
};

// The project of the quality-check domain: the check models of the open project below one
// tree, the links from check results and check items to the objects of other domains, and the
// two script evaluators that its owner sets.
//
// Models still listed when the project goes are removed and deleted with it.
class ObjectCheckProject : public model::IProject
{
    Q_OBJECT

public:
    // Takes the geometry project from the global project (may be null).
    explicit ObjectCheckProject(model::IGlobalProject* globalProject, QObject* parent = nullptr);
    ~ObjectCheckProject() override;

    // Empties the project inside one reset of its tree; everything below the root goes, the
    // root, the tree and the evaluators stay.
    void reset() override;
    model::IObjectHierarchy* getObjectHierarchy() const override;
    model::IObjectHierarchy* getSecondObjectHierarchy() const override { return nullptr; }
    // A folder below a check run or a check folder, entered into the parent's model; null for
    // any other parent.
    model::IContainerObject* createContainer(
        model::IContainerObject* parent, const QString& name) override;
    // Not offered: code 0 with "Not implemented".
    void createObjectsFromXml(basic::ErrorCode& result, const QString& text, model::Element* parent,
        const QString& xml) override;
    // The generic deletion, then every check run drops its references to the deleted objects;
    // the objects that were referred to join `removed`.
    void deleteObjects(const QList<model::Element*>& elements, QSet<model::Element*>& removed,
        QHash<QString, QSet<model::IProperty*>>& taken,
        basic::IProgress* progress = nullptr) override;
    void close() override { }
    QString getProviderName() const override { return QStringLiteral("ObjectCheckProject"); }
    // The geometry project's replacement, with the object as a geometry element (or none).
    QString expandLinkedPlaceholders(const QString& text, model::IObject* linkedObject) override;

    domainGeometry3D::Project* getGeometryProject() const { return m_geometryProject; }
    Container* getHierarchyRoot() const { return m_hierarchyRoot; }
    IPostProcess* getPostProcess() const { return m_postProcess; }
    void setPostProcess(IPostProcess* postProcess) { m_postProcess = postProcess; }
    IPostProcess* getRuleEvaluator() const { return m_ruleEvaluator; }
    void setRuleEvaluator(IPostProcess* ruleEvaluator) { m_ruleEvaluator = ruleEvaluator; }

    // A new empty check model, added to the project.
    ObjectCheckModel* createModel();
    QList<ObjectCheckModel*> getCheckModels() const;
    // The first check model whose repository holds this very element; null when none.
    ObjectCheckModel* findCheckModelOf(const model::Element* element) const;

    // Links the run's unlinked results to the geometry objects of their identifiers and binds
    // its check items to the objects of geometry, activities, building structure and types.
    // Code 1 when everything was found, else -1 with a message listing what was not.
    void resolveRun(basic::ErrorCode& result, CheckRun* run);
    void resolveCheckItems(ObjectCheckModel* model);
    void resolveAllCheckItems();

protected:
    void getDomainNames() override;

private:
    Container* m_hierarchyRoot = nullptr;
    ObjectHierarchy* m_hierarchy = nullptr;
    domainGeometry3D::Project* m_geometryProject = nullptr;
    IPostProcess* m_postProcess = nullptr;
    IPostProcess* m_ruleEvaluator = nullptr;
};

} // namespace domainQA
