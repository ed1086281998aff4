#pragma once

#include <basic/errorcode.h>
#include <basic/progress.h>
#include <model/propertyprovider.h>
#include <model/repository.h>

#include <QDateTime>
#include <QObject>
#include <QVariantMap>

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

signals:
    void propertyTypeBkmList(basic::ErrorCode result, QVariantMap list);

private:
    model::Repository m_repository;
    BimProject* m_project;
    QDateTime m_importTime;
    QDateTime m_exportTime;
};

} // namespace domainBim
