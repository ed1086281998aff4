/*
 * Looks up stored models and reads their contents from a server database. The shared lookup is
 * written against a small set of virtual reads, and the second class supplies these by forwarding
 * to a database connection. A caller first finds the model, which fills its header, and can then
 * use the record identifier from it for the other reads.
 */
#include "servermodelreads.h"

#include <domainRdbms/datardbms.h>

#include <basic/errorcode.h>
#include <basic/progress.h>

namespace domainBim {

ServerModelReads::~ServerModelReads() = default;

void ServerModelReads::report(const QString& text)
{
    if (basic::IProgressDelegate* output = getProgressOutput())
        output->progressMessage(text);
}

// Goes from the open check through the record to the model's domain and stops at the first
// failure. The header is complete only when true is returned, as its record identifier is written
// before the later checks. The domain list must not be empty, because the error text names its
// first entry.
bool ServerModelReads::findModel(basic::ErrorCode& result, const QString& modelId,
    const QStringList& domains, StoredModelHeader& header)
{
    result.reset();
    if (!isOpen()) {
        result = basic::ErrorCode(-1, tr("Database not open."));
        return false;
    }
    header.recId = getModelRecord(result, modelId);
    // Codes above 0 mean found. A 0 is turned into -1 with a text, while a negative code keeps the
    // error of the lookup itself.
    if (result.code <= 0) {
        // A lookup that found nothing is a failure too, with its reason.
        if (result.code == 0)
            result = basic::ErrorCode(
                -1, tr("The model with ID %1 is not in the database.").arg(modelId));
        return false;
    }
    // A separate code keeps the lookup's positive result intact for the caller on success.
    basic::ErrorCode info;
    QString domain;
    QString importOptions;
    getModelInfo(info, header.recId, domain, header.name, importOptions, header.metaData);
    if (!info.succeeded() || !domains.contains(domain)) {
        result = basic::ErrorCode(
            -1, tr("The model with ID %1 is not of the domain %2.").arg(modelId, domains.first()));
        return false;
    }
    return true;
}

// Keeps only a reference, so the database must outlive this object.
RdbmsModelReads::RdbmsModelReads(domainRdbms::DataRDBMS& database)
    : m_database(database)
{
}

bool RdbmsModelReads::isOpen() const
{
    return m_database.isOpen();
}

// The database itself is the delegate that receives the reported texts.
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

// Like the reads below, hands the caller's own rows and result on for the database to fill.
void RdbmsModelReads::getObjectHierarchyForModel(
    const QString& modelRecId, QList<domainRdbms::ObjectRecord>& rows, basic::ErrorCode& result)
{
    m_database.getObjectHierarchyForModel(modelRecId, rows, result);
}

void RdbmsModelReads::getMaterialsOfModel(basic::ErrorCode& result, const QString& modelRecId,
    QList<domainRdbms::MaterialRecord>& materials)
{
    m_database.getMaterialsOfModel(result, modelRecId, materials);
}

void RdbmsModelReads::getMaterial(
    basic::ErrorCode& result, const QString& materialRecId, domainRdbms::MaterialRecord& material)
{
    m_database.getMaterial(result, materialRecId, material);
}

void RdbmsModelReads::getRepresentationsOfModel(const QString& modelRecId, int levelOfDetail)
{
    m_database.getRepresentationsOfModel(modelRecId, levelOfDetail);
}

domainRdbms::GeoObjectRecordPtr RdbmsModelReads::getRepresentationsOfObject(
    basic::ErrorCode& result, const QString& objectRecId, int levelOfDetail)
{
    return m_database.getRepresentationsOfObject(result, objectRecId, levelOfDetail);
}

QList<model::zriPropertyData> RdbmsModelReads::parsePropertySet(const QString& propertySet)
{
    return m_database.parsePropertySet(propertySet);
}

} // namespace domainBim
