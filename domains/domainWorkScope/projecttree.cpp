#include "projecttree.h"

#include <model/element.h>
#include <model/objecthierarchy.h>

namespace domainWorkScope {

void detachAndDelete(model::IContainer* root)
{
    root->moveTo(nullptr);
    const QList<model::IContainerObject*> children = root->getChildren();
    for (model::IContainerObject* child : children)
        root->removeChild(child);
    delete root;
}

ProjectTree::ProjectTree(model::IProject* project, const QString& name)
    : m_root(new model::IContainer)
    , m_hierarchy(new model::IObjectHierarchy(m_root, name, project, nullptr))
{
}

ProjectTree::~ProjectTree()
{
    delete m_hierarchy;
    detachAndDelete(m_root);
}

} // namespace domainWorkScope
