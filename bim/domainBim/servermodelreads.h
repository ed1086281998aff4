#pragma once

#include <domainRdbms/materialrecord.h>

#include <model/propertydata.h>

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QVariantMap>

namespace basic {
class ErrorCode;
class IProgressDelegate;
} // namespace basic

namespace domainRdbms {
class DataRDBMS;
} // namespace domainRdbms

namespace domainBim {

// One object row of a stored model, in the model's order.
struct ServerObjectRow
{
    QString RecID;
    // Empty for an object at the top of the model.
    QString ParentRecID;
    // The kind of the object.
    QString ObjectTypeRecID;
    QString ObjectID;
    QString Name;
    // The property values as JSON text, keyed by property type record identifier.
    QString PropertySet;
    // The object's own values as JSON text.
    QString InternalPropSet;
};

// The geometry representation of one object.
struct ServerRepresentation
{
    QString MaterialRecID;
    // The element's geometry as a key-value map.
    QVariantMap data;
};

// What the model readers read of the server database: the model header, the object rows, the
// materials and representations and the property sets. Every read gives its code: positive on
// success, negative on failure with the reason in the message.
class ServerModelReads
{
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
        const QString& modelRecId, QList<ServerObjectRow>& rows, basic::ErrorCode& result)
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
    // False when the object has no representation of the level.
    virtual bool getRepresentationsOfObject(basic::ErrorCode& result, const QString& objectRecId,
        int levelOfDetail, ServerRepresentation& representation)
        = 0;
    // The property records of a property set; types the database does not know are left out.
    virtual QList<model::zriPropertyData> parsePropertySet(const QString& propertySet) = 0;
};

// The reads over the project's server database. It answers the model header and the lookup
// as the database does; the reads of a model's content it does not offer yet fail with a reason.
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
    void getObjectHierarchyForModel(
        const QString& modelRecId, QList<ServerObjectRow>& rows, basic::ErrorCode& result) override;
    void getMaterialsOfModel(basic::ErrorCode& result, const QString& modelRecId,
        QList<domainRdbms::MaterialRecord>& materials) override;
    void getMaterial(basic::ErrorCode& result, const QString& materialRecId,
        domainRdbms::MaterialRecord& material) override;
    void getRepresentationsOfModel(const QString& modelRecId, int levelOfDetail) override;
    bool getRepresentationsOfObject(basic::ErrorCode& result, const QString& objectRecId,
        int levelOfDetail, ServerRepresentation& representation) override;
    QList<model::zriPropertyData> parsePropertySet(const QString& propertySet) override;

private:
    static void notAvailable(basic::ErrorCode& result);

    domainRdbms::DataRDBMS& m_database;
};

} // namespace domainBim
