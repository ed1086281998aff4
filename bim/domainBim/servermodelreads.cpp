#include "servermodelreads.h"

#include <domainRdbms/datardbms.h>

#include <basic/errorcode.h>

namespace domainBim {

ServerModelReads::~ServerModelReads() = default;

RdbmsModelReads::RdbmsModelReads(domainRdbms::DataRDBMS& database)
    : m_database(database)
{
}

bool RdbmsModelReads::isOpen() const
{
    return m_database.isOpen();
}

basic::IProgressDelegate* RdbmsModelReads::getProgressOutput()
{
    return &m_database;
}

QString RdbmsModelReads::getModelRecord(basic::ErrorCode& result, const QString& modelId)
{
    return m_database.getModelRecord(result, modelId);
}

void RdbmsModelReads::getModelInfo(basic::ErrorCode& result, const QString& modelRecId,
    QString& domainRecId, QString& name, QString& importOptions, QString& metaData)
{
    m_database.getModelInfo(result, modelRecId, domainRecId, name, importOptions, metaData);
}

void RdbmsModelReads::notAvailable(basic::ErrorCode& result)
{
    result = basic::ErrorCode(
        -1, tr("Reading the content of models from the server database is not available."));
}

void RdbmsModelReads::getObjectHierarchyForModel(
    const QString&, QList<ServerObjectRow>&, basic::ErrorCode& result)
{
    notAvailable(result);
}

void RdbmsModelReads::getMaterialsOfModel(
    basic::ErrorCode& result, const QString&, QList<domainRdbms::MaterialRecord>&)
{
    notAvailable(result);
}

void RdbmsModelReads::getMaterial(
    basic::ErrorCode& result, const QString&, domainRdbms::MaterialRecord&)
{
    notAvailable(result);
}

void RdbmsModelReads::getRepresentationsOfModel(const QString&, int)
{
}

bool RdbmsModelReads::getRepresentationsOfObject(
    basic::ErrorCode& result, const QString&, int, ServerRepresentation&)
{
    notAvailable(result);
    return false;
}

QList<model::zriPropertyData> RdbmsModelReads::parsePropertySet(const QString&)
{
    return {};
}

} // namespace domainBim
