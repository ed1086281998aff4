#pragma once

#include <domainWorkScope/projecttree.h>

#include <model/project.h>

#include <QList>

namespace domainGeometry3D {
class Project;
} // namespace domainGeometry3D

namespace domainWorkScope {

class WorkScopeModel;

// The project of the bills of quantities: their models with their root items under the root of
// the project's tree. It starts with one empty model. The project owns the models it lists; a
// model taken out through removeModel is the remover's.
class WorkScopeProject : public model::IProject
{
    Q_OBJECT

public:
    // The geometry project is the one whose objects the bills refer to; not owned.
    WorkScopeProject(model::IGlobalProject* globalProject,
        domainGeometry3D::Project* geometryProject, QObject* parent = nullptr);
    ~WorkScopeProject() override;

    domainGeometry3D::Project* getGeometryProject() const { return m_geometryProject; }

    // A new model, named when the name is not empty, added to the project.
    WorkScopeModel* createModel(const QString& name);

    model::IObjectHierarchy* getObjectHierarchy() const override { return m_tree.hierarchy(); }
    model::IObjectHierarchy* getSecondObjectHierarchy() const override { return nullptr; }
    // A new section (a category item) below a work-scope item of a model of the project,
    // registered in that model's repository; null for any other parent.
    model::IContainerObject* createContainer(
        model::IContainerObject* parent, const QString& name) override;
    // Reports a failure: work-scope items are not read from XML here.
    void createObjectsFromXml(basic::ErrorCode& result, const QString& text, model::Element* parent,
        const QString& xml) override;
    // Bills of quantities have no placeholders of linked objects: the text stays as it is.
    QString expandLinkedPlaceholders(const QString& text, model::IObject* linkedObject) override;
    void close() override { }
    QString getProviderName() const override
    {
        return QStringLiteral("Bill of Quantities Project");
    }

    void addModel(model::IModel* model) override;
    void removeModel(model::IModel* model) override;

protected:
    void getDomainNames() override { }

private:
    domainGeometry3D::Project* m_geometryProject;
    ProjectTree m_tree;
    QList<model::IModel*> m_ownedModels;
};

} // namespace domainWorkScope
