#include "projectstatus.h"

#include "basedbmodel.h"
#include "domainmask.h"
#include "model.h"
#include "project.h"

namespace model {

ProjectUpdateLock::~ProjectUpdateLock()
{
    releaseAll();
}

void ProjectUpdateLock::holdDatabaseTransaction(BaseDbModel* database)
{
    if (!m_database && database && database->beginTransaction())
        m_database = database;
}

void ProjectUpdateLock::lock(IProject* project)
{
    if (!project || m_projects.contains(project))
        return;
    project->getRepository()->beginUpdate();
    project->beginUpdate();
    for (IModel* model : project->getModels())
        model->getRepository()->beginUpdate();
    m_projects.append(project);
}

void ProjectUpdateLock::unlock(IProject* project)
{
    if (!m_projects.removeOne(project))
        return;
    project->endUpdate();
    project->getRepository()->endUpdate();
    for (IModel* model : project->getModels())
        model->getRepository()->endUpdate();
}

void ProjectUpdateLock::releaseAll()
{
    if (BaseDbModel* database = m_database) {
        m_database = nullptr;
        database->commitTransaction();
    }
    const QList<IProject*> projects = m_projects;
    for (IProject* project : projects)
        unlock(project);
}

bool ProjectUpdateLock::isLocked(const IProject* project) const
{
    return m_projects.contains(const_cast<IProject*>(project));
}

namespace storedMask {

bool containsAll(int mask, int bits)
{
    return maskContains(bits, mask);
}

bool containsMask(int mask, int other)
{
    return maskContains(other, mask);
}

bool containsAnyDomain(int mask, int bits)
{
    return anyDomainInMask(bits, mask);
}

QString toText(int mask)
{
    return domainsToString(mask);
}

int fromText(int& mask, const QString& text)
{
    mask = domainsFromString(text);
    return mask;
}

} // namespace storedMask

} // namespace model
