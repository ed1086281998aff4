#pragma once

#include <QString>

namespace model {
class IContainer;
class IObjectHierarchy;
class IProject;
} // namespace model

namespace domainWorkScope {

// The object tree of a domain project: a bare root that holds the root items of the project's
// models, and the tree model over it. The models' roots stay their models' own: the root lets
// go of them when it goes.
class ProjectTree
{
public:
    ProjectTree(model::IProject* project, const QString& name);
    ProjectTree(const ProjectTree&) = delete;
    ProjectTree& operator=(const ProjectTree&) = delete;
    ~ProjectTree();

    model::IObjectHierarchy* hierarchy() const { return m_hierarchy; }

private:
    model::IContainer* m_root;
    model::IObjectHierarchy* m_hierarchy;
};

} // namespace domainWorkScope
