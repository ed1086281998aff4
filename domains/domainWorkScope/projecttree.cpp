/*
 * Pairs a bare root container with the hierarchy built over it.
 */
#include "projecttree.h"

#include <model/element.h>
#include <model/objecthierarchy.h>

namespace domainWorkScope {

ProjectTree::ProjectTree(model::IProject* project, const QString& name)
    : m_root(new model::IContainer)
    , m_hierarchy(new model::IObjectHierarchy(m_root, name, project, nullptr))
{
}

ProjectTree::~ProjectTree()
{
    // The hierarchy was built on the root, so it goes first.
    delete m_hierarchy;
    model::detachAndDelete(m_root);
}

} // namespace domainWorkScope
