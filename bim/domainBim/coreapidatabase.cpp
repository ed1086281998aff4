#include "bimproject.h"
#include "coreapi.h"

#include <domainDB/databasemodel.h>

namespace domainBim {

bool CoreAPI::dbQueryExec(const QString& statement)
{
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
    return m_project->getDataBaseModel()->queryRecordset(statement, keyName, rows);
}

QVariantMap CoreAPI::dbQueryRecordset(const QString& statement, const QString& keyName)
{
    return dbQueryRecordset(statement, keyName, 0);
}

} // namespace domainBim
