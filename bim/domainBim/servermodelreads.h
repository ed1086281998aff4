#pragma once

#include <domainRdbms/materialrecord.h>
#include <domainRdbms/modelrecords.h>

#include <model/propertydata.h>

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

namespace basic {
class ErrorCode;
class IProgressDelegate;
} // namespace basic

namespace domainRdbms {
class DataRDBMS;
} // namespace domainRdbms

namespace domainBim {

// The header of a stored model that a reader found.
struct StoredModelHeader
{
    QString recId;
    QString name;
    QString metaData;
};

// What the model readers read of the server database: the model header, the object rows, the
// materials and representations and the property sets. Every read gives its code: positive on
// success, negative on failure with the reason in the message.
class ServerModelReads
{
    Q_DECLARE_TR_FUNCTIONS(ServerModelReads)

public:
    ServerModelReads() = default;
    ServerModelReads(const ServerModelReads&) = delete;
    ServerModelReads& operator=(const ServerModelReads&) = delete;
    virtual ~ServerModelReads();

    virtual bool isOpen() const = 0;
    // Where the readers report their progress lines.
    virtual basic::IProgressDelegate* getProgressOutput() = 0;
    // The record identifier of the stored model with the identifier.
    virtual QString getModelRecord(basic::ErrorCode& result, const QString& modelId) = 0;
    virtual void getModelInfo(basic::ErrorCode& result, const QString& modelRecId,
        QString& domainRecId, QString& name, QString& importOptions, QString& metaData)
        = 0;
    virtual void getObjectHierarchyForModel(
        const QString& modelRecId, QList<domainRdbms::ObjectRecord>& rows, basic::ErrorCode& result)
        = 0;
    // The materials used by the representations of the model's objects.
    virtual void getMaterialsOfModel(basic::ErrorCode& result, const QString& modelRecId,
        QList<domainRdbms::MaterialRecord>& materials)
        = 0;
    virtual void getMaterial(basic::ErrorCode& result, const QString& materialRecId,
        domainRdbms::MaterialRecord& material)
        = 0;
    // Readies the representations of all the model's objects of the level of detail (-1 for
    // every level) for getRepresentationsOfObject.
    virtual void getRepresentationsOfModel(const QString& modelRecId, int levelOfDetail) = 0;
    // Null when the object has no representation of the level.
    virtual domainRdbms::GeoObjectRecordPtr getRepresentationsOfObject(
        basic::ErrorCode& result, const QString& objectRecId, int levelOfDetail)
        = 0;
    // The property records of a property set; types the database does not know are left out.
    virtual QList<model::zriPropertyData> parsePropertySet(const QString& propertySet) = 0;

    // A line to the progress output, when there is one.
    void report(const QString& text);
    // Looks the model up and reads its header. False with the reason when the database is
    // closed, the lookup fails or finds nothing, or the model is of none of the domains.
    bool findModel(basic::ErrorCode& result, const QString& modelId, const QStringList& domains,
        StoredModelHeader& header);
};

// The reads over the project's server database.
class RdbmsModelReads : public ServerModelReads
{
    Q_DECLARE_TR_FUNCTIONS(RdbmsModelReads)

public:
    // The database is not owned.
    explicit RdbmsModelReads(domainRdbms::DataRDBMS& database);

    bool isOpen() const override;
    basic::IProgressDelegate* getProgressOutput() override;
    QString getModelRecord(basic::ErrorCode& result, const QString& modelId) override;
    void getModelInfo(basic::ErrorCode& result, const QString& modelRecId, QString& domainRecId,
        QString& name, QString& importOptions, QString& metaData) override;
    void getObjectHierarchyForModel(const QString& modelRecId,
        QList<domainRdbms::ObjectRecord>& rows, basic::ErrorCode& result) override;
    void getMaterialsOfModel(basic::ErrorCode& result, const QString& modelRecId,
        QList<domainRdbms::MaterialRecord>& materials) override;
    void getMaterial(basic::ErrorCode& result, const QString& materialRecId,
        domainRdbms::MaterialRecord& material) override;
    void getRepresentationsOfModel(const QString& modelRecId, int levelOfDetail) override;
    domainRdbms::GeoObjectRecordPtr getRepresentationsOfObject(
        basic::ErrorCode& result, const QString& objectRecId, int levelOfDetail) override;
    QList<model::zriPropertyData> parsePropertySet(const QString& propertySet) override;

private:
    domainRdbms::DataRDBMS& m_database;
};

} // namespace domainBim
