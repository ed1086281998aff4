#pragma once

#include <domainBim/dataproviderbase.h>

namespace domainGeometry3D {
class Project;
}

namespace domainBim {

// The computed-property provider of the geometry domain: besides the identity properties
// and the property scripts it registers the geometric quantities of the objects (volumes,
// areas, boxes, counts, centres of gravity, structure flags). Their computed values live in
// the process-wide geometric value caches, which every end of its update empties.
class DataProviderGeometry : public DataProviderBase
{
public:
    enum : int { GeometryDomain = 1 };

    DataProviderGeometry();
    ~DataProviderGeometry() override;

    QString getProviderName() const override;
    // The geometric properties of the node's object (see the tables of the geometric types);
    // every other request goes to the base. The value lives until the next geometric request
    // of any geometry provider.
    model::IProperty* getProperty(model::IContainerObject* node, const QString& name, int dataType,
        bool inherited, bool* foundInherited) override;
    // The identity keys and every geometric key, whatever the mask.
    void getPropertyTypes(int domainMask, QHash<QString, model::PropertyTypeKey>& types) override;
    int getDomainMask() const override { return GeometryDomain; }
    int getSupportedDomainMask() const override { return GeometryDomain; }
    void registerDefaultPropertyTypes() override;
    // Drops the script caches and then every cached geometric value.
    void onUpdateFinished() override;
    model::IProject* getProject() const override;

    // The types of the geometry domain.
    void getAllPropertyTypes(QHash<QString, model::PropertyTypeKey>& types);
    domainGeometry3D::Project* getGeometryProject() const;

    // The geometric keys read together: the casts of an object are made once for all of them,
    // and the values are made without value objects.
    void prepareValueReads(
        const QList<model::PropertyTypeKey>& keys, QVector<int>& handles) override;
    void readPreparedValues(
        model::IContainerObject* node, const int* handles, int count, QVariant* values) override;

    // The keys of the geometric types, in registration order.
    static QList<model::PropertyTypeKey> geometricKeys();

    // The identity text of a composite container ("Element-<n>"), numbered in the order of
    // first requests.
    QString compositeIndex(const QString& compositeId);

private:
    QHash<QString, QString> m_compositeIndexes;
};

} // namespace domainBim
