/*
 * Forwards the object views' property-type requests to the global project's active database, for
 * the domain of one domain project. The database pointer is fetched again in each call that needs
 * it and never kept, so a change of the active database takes effect with the next request. A null
 * pointer is checked for before each use, and what the caller gets then differs from method to
 * method.
 */
#include "dbdelegateproject.h"

#include "bimproject.h"

#include <basicGui/promptservice.h>

#include <model/element.h>
#include <model/project.h>
#include <model/propertydatabase.h>

#include <basic/errorcode.h>

#include <algorithm>

namespace domainBim {

DbDelegateProject::DbDelegateProject(BimProject* globalProject, model::IProject* domainProject)
    : m_globalProject(globalProject)
    , m_domainProject(domainProject)
{
}

DbDelegateProject::~DbDelegateProject() = default;

bool DbDelegateProject::isDatabaseOpen() const
{
    const model::IPropertyDatabase* database = m_globalProject->getActiveDatabase();
    return database && database->isOpen();
}

void DbDelegateProject::createPropertyTypeOnSelection(basic::ErrorCode& result, const QString& name,
    int dataType, const QString& unit, int, bool inheritable)
{
    result.reset();
    model::IPropertyDatabase* database = m_globalProject->getActiveDatabase();
    if (!database) {
        result.code = -1;
        return;
    }
    QSet<model::Element*> selected;
    m_domainProject->getSelectedObjects(selected);
    QStringList ids;
    for (const model::Element* element : qAsConst(selected))
        ids.append(element->getID());
    // A QSet has no defined order; sorting gives the database the same selection in the same order
    // each time. With nothing selected the list is empty and the call below is still made.
    std::sort(ids.begin(), ids.end());
    database->writePropertyValues(
        result, ids, name, dataType, getDomain(), QString(), true, unit, inheritable);
}

void DbDelegateProject::createPropertyType(basic::ErrorCode& result, const QString& name,
    int dataType, const QString& unit, int domainMask, bool inheritable)
{
    model::IPropertyDatabase* database = m_globalProject->getActiveDatabase();
    if (!database)
        return;
    database->createPropertyType(result, name, dataType, unit, domainMask, inheritable);
    // Zero and positive codes pass silently. The database's own text goes before the general
    // sentence, and the result is not altered here, so the caller still sees the code after the
    // box.
    if (result.code < 0) {
        basicGui::warning(nullptr, tr("Create Property Type"),
            result.text.isEmpty() ? tr("Could not create Property Type!") : result.text);
    }
}

void DbDelegateProject::getPropertyTypes(int, QSet<model::PropertyTypeKey>& types)
{
    if (model::IPropertyDatabase* database = m_globalProject->getActiveDatabase())
        database->addPropertyTypesOfDomain(getDomain(), types);
}

int DbDelegateProject::getDomain() const
{
    return m_domainProject->getType();
}

bool DbDelegateProject::hasCheckInOutFeature() const
{
    model::IPropertyDatabase* database = m_globalProject->getActiveDatabase();
    return database && database->hasCheckInOutFeature();
}

} // namespace domainBim
