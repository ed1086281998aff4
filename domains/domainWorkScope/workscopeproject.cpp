/*
 * Lists the project's models and tracks in m_ownedModels which of them it must delete: addModel
 * enters a model there and removeModel strikes it out. The destructor deletes what is still
 * entered, so a model removed earlier is left alone. New models reach the list through addModel
 * too, while new sections go into the repository of their parent's model.
 */
#include "workscopeproject.h"

#include "workscopeitem.h"
#include "workscopemodel.h"

#include <basic/errorcode.h>
#include <basic/identifiers.h>
#include <model/fileobjectids.h>

namespace domainWorkScope {

WorkScopeProject::WorkScopeProject(model::IGlobalProject* globalProject,
    domainGeometry3D::Project* geometryProject, QObject* parent)
    : model::IProject(WorkScopeDomain, globalProject, nullptr, parent)
    , m_geometryProject(geometryProject)
    , m_tree(this, QStringLiteral("WorkScope"))
{
    createModel(QString());
}

WorkScopeProject::~WorkScopeProject()
{
    // Walks a copy, because removeModel changes m_ownedModels during the loop.
    const QList<model::IModel*> owned = m_ownedModels;
    for (model::IModel* model : owned) {
        removeModel(model);
        delete model;
    }
}

WorkScopeModel* WorkScopeProject::createModel(const QString& name)
{
    auto* model = new WorkScopeModel;
    if (!name.isEmpty())
        model->setName(name);
    addModel(model);
    return model;
}

model::IContainerObject* WorkScopeProject::createContainer(
    model::IContainerObject* parent, const QString& name)
{
    auto* parentItem = dynamic_cast<WorkScopeItem*>(parent);
    model::IModel* model = parentItem ? getModelOfObject(parentItem) : nullptr;
    // Checked before the item is built, so a refused parent leaves nothing behind.
    if (!model)
        return nullptr;
    auto* item = new WorkScopeItem(parentItem, basic::createGuid(), name, WorkScopeItem::Category);
    model::addOwnObject(*model->getRepository(), item);
    return item;
}

void WorkScopeProject::createObjectsFromXml(
    basic::ErrorCode& result, const QString&, model::Element*, const QString&)
{
    result = basic::ErrorCode(-1, tr("Work-scope items cannot be created from XML."));
}

QString WorkScopeProject::expandLinkedPlaceholders(const QString& text, model::IObject*)
{
    return text;
}

void WorkScopeProject::addModel(model::IModel* model)
{
    model::IProject::addModel(model);
    // Entered only when the base class has listed the model, and only once: with a second entry
    // the destructor would delete it twice.
    if (model && getModels().contains(model) && !m_ownedModels.contains(model))
        m_ownedModels.append(model);
}

void WorkScopeProject::removeModel(model::IModel* model)
{
    m_ownedModels.removeAll(model);
    model::IProject::removeModel(model);
}

} // namespace domainWorkScope
