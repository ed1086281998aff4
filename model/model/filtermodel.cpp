#include "filtermodel.h"

#include "project.h"

namespace model {

FilterModel::FilterModel(IProject* project)
    : m_project(project)
{
    if (m_project)
        connect(
            m_project, &IProject::visibilityChangeFinished, this, &FilterModel::resetFilterList);
}

FilterModel::~FilterModel() = default;

void FilterModel::startFilterChange()
{
    ++m_changeDepth;
}

void FilterModel::finishFilterChange()
{
    if (m_changeDepth > 0 && --m_changeDepth == 0)
        emit filterChanged();
}

void FilterModel::resetFilterList()
{
    if (m_changeDepth > 0)
        return;
    startFilterChange();
    finishFilterChange();
}

void FilterModel::clearModel()
{
    m_changeDepth = 0;
}

void FilterModel::clearFilterAndShowAll()
{
    if (m_changeDepth > 0)
        return;
    startFilterChange();
    if (m_project)
        m_project->setVisibleAll(true);
    finishFilterChange();
}

} // namespace model
