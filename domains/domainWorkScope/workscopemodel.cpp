#include "workscopemodel.h"

#include "projecttree.h"
#include "workscopeitem.h"

#include <basic/identifiers.h>
#include <model/element.h>

namespace domainWorkScope {

WorkScopeModel::WorkScopeModel(QObject* parent)
    : WorkScopeModel(basic::createGuid(), tr("newBoQModel"), basic::createGuid(), parent)
{
}

WorkScopeModel::WorkScopeModel(
    const QString& modelId, const QString& rootName, const QString& rootId, QObject* parent)
    : QObject(parent)
    , model::IModel(modelId)
    , m_root(new WorkScopeItem(nullptr, rootId, rootName, WorkScopeItem::BoQ))
{
    getRepository()->addObject(m_root);
}

WorkScopeModel::~WorkScopeModel()
{
    getRepository()->removeObject(m_root);
    m_root->deleteChildren();
    model::detachAndDelete(m_root);
}

const QString& WorkScopeModel::getName() const
{
    return m_root->getName();
}

void WorkScopeModel::setName(const QString& name)
{
    m_root->setName(name);
}

void WorkScopeModel::clear()
{
    model::IModel::clear();
    m_root->deleteChildren();
    getRepository()->addObject(m_root);
}

model::IContainer* WorkScopeModel::getRootContainer() const
{
    return m_root;
}

model::IContainer* WorkScopeModel::setRootContainer(model::IContainer* root)
{
    auto* newRoot = dynamic_cast<WorkScopeItem*>(root);
    if (!newRoot || newRoot == m_root)
        return m_root;
    newRoot->moveTo(nullptr);
    getRepository()->removeObject(m_root);
    model::detachAndDelete(m_root);
    m_root = newRoot;
    getRepository()->addObject(m_root);
    return m_root;
}

} // namespace domainWorkScope
