#pragma once

#include <basic/errorcode.h>
#include <basic/progress.h>
#include <model/propertyprovider.h>
#include <model/repository.h>

#include <QDateTime>
#include <QObject>
#include <QUrl>
#include <QVariantMap>

class QNetworkReply;

namespace domainBim {

class BimProject;

// The provider of the property types that the project shares with its cloud service, with
// the values stored for them. Every value operation goes to the provider's own repository;
// types the service never delivered are neither answered nor stored.
class DataProviderREST : public QObject,
                         public model::IPropertyProvider,
                         public basic::IProgressDelegate
{
    Q_OBJECT

public:
    enum : int { ProviderRank = 45, AllDomains = 0xffffff };

    explicit DataProviderREST(BimProject* project);
    ~DataProviderREST() override;

    BimProject* getBimProject() const { return m_project; }
    model::Repository& getRepository() { return m_repository; }
    // The last exchanges with the service; null when there was none.
    const QDateTime& getImportTime() const { return m_importTime; }
    void setImportTime(const QDateTime& time) { m_importTime = time; }
    const QDateTime& getExportTime() const { return m_exportTime; }
    void setExportTime(const QDateTime& time) { m_exportTime = time; }

    // Forgets every type and value and tells the consumers that the available types changed.
    basic::ErrorCode clear();

    void close() override;
    QString getProviderName() const override;
    int getProviderRank() const override { return ProviderRank; }
    model::IProperty* getProperty(model::IContainerObject* node, const QString& name, int dataType,
        bool inherited, bool* foundInherited) override;
    // 1 stored or removed, 0 refused for a type the service never delivered. An empty text
    // removes the stored value.
    int setPropertyValue(
        const QString& objectId, const QString& name, int dataType, const QVariant& value) override;
    // Every type of the repository, whatever the mask.
    void getPropertyTypes(int domainMask, QHash<QString, model::PropertyTypeKey>& types) override;
    int getDomainMask() const override { return AllDomains; }
    int getSupportedDomainMask() const override { return AllDomains; }
    // Deletes nothing and does not refuse either.
    int deletePropertyType(basic::ErrorCode& error, const model::PropertyTypeKey& key,
        int domainMask, int& deletedCount) override;
    void registerDefaultPropertyTypes() override { }
    void onUpdateFinished() override { }
    void getPropertyTypesOfObject(const QString& objectId, int domainMask,
        QHash<QString, model::PropertyTypeKey>& types) override;

    // Asks the service at the address for its property-type bookmark lists; the answer comes
    // with propertyTypeBkmList. False while another request is pending.
    bool readPropertyTypeBkmList(const QUrl& service);
    // Posts the JSON text of a bookmark to the service at the address; the reply's lines go to
    // the progress (may be null). False while another request is pending.
    bool writePropertyTypeBkm(const QUrl& service, const QByteArray& json, basic::IProgress* progress);
    bool isRequestPending() const { return m_pendingReply != nullptr; }
    // Also forgets the progress of a pending write when that is the one going.
    void removeProgress(basic::IProgress* progress) override;

    // Registers the type and adds it to the provider's types. Code 1 done, -1 "Could not
    // create." when the type cannot be registered or stored.
    void createPropertyType(basic::ErrorCode& result, const QString& name, int dataType,
        const QString& unit, int domainMask, bool inheritable);

signals:
    // The code is the HTTP status on success and negative on every failure (the negated
    // status, -1 without one); the message is HTML with the service's text escaped.
    void propertyTypeBkmList(basic::ErrorCode result, QVariantMap list);

private slots:
    void onProjectInfoChanged();
    void onReadPropertyTypeBkmListFinished();
    void onReadPropertyTypeBkmFinished();
    void onWritePropertyTypeBkmFinished();

private:
    QNetworkReply* startRequest(const QUrl& service, const QByteArray* body);
    void finishRequest();

    model::Repository m_repository;
    BimProject* m_project;
    QDateTime m_importTime;
    QDateTime m_exportTime;
    QString m_servicePath;
    QNetworkReply* m_pendingReply = nullptr;
    basic::IProgress* m_pendingProgress = nullptr;
};

} // namespace domainBim
