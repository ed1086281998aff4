/*
 * Runs scripts' database calls on the project's database model. This object keeps no query state
 * itself, so the cursor slots depend on order: dbQueryExec, then dbQueryNext and dbQueryValue,
 * then dbEndQueryExec. Slots that take a statement ask mayReachOutside first; the others carry
 * none and go straight through. The project must not be null here.
 */
#include "bimproject.h"
#include "coreapi.h"

#include <domainDB/databasemodel.h>

#include <model/contentgate.h>

namespace domainBim {

bool CoreAPI::mayReachOutside(const char* slot)
{
    // Asked anew on each call, so a change of the gate counts from the next statement on.
    if (!model::ContentGate::isLocked() || startedByTheUser())
        return true;
    progressError(tr("Refused: [%1] waits until the project is unlocked.")
                      .arg(QLatin1String(slot)));
    return false;
}

bool CoreAPI::dbQueryExec(const QString& statement)
{
    if (!mayReachOutside("dbQueryExec"))
        return false;
    return m_project->getDataBaseModel()->queryExec(statement);
}

bool CoreAPI::dbQueryNext()
{
    return m_project->getDataBaseModel()->queryNext();
}

QVariant CoreAPI::dbQueryValue(int column)
{
    return m_project->getDataBaseModel()->queryValue(column);
}

QString CoreAPI::dbQueryLastError()
{
    return m_project->getDataBaseModel()->queryLastError();
}

bool CoreAPI::dbEndQueryExec()
{
    return m_project->getDataBaseModel()->endQueryExec();
}

QVariantMap CoreAPI::dbQueryRecordset(const QString& statement, const QString& keyName, int rows)
{
    if (!mayReachOutside("dbQueryRecordset"))
        return QVariantMap();
    return m_project->getDataBaseModel()->queryRecordset(statement, keyName, rows);
}

QVariantMap CoreAPI::dbQueryRecordset(const QString& statement, const QString& keyName)
{
    // Goes through the three-argument form, so the gate check there covers this one too.
    return dbQueryRecordset(statement, keyName, 0);
}

} // namespace domainBim
